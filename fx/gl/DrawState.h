#pragma once
// What one plugin instance binds during a frame, remembered so the frame can end by putting
// GL back into a neutral form without asking GL what was touched. It owns the empty vertex
// array every full-screen draw uses, from createVertexArray to deleteVertexArray or its end.

#include <cstdint>

#include "fx/gl/BlendMode.h"
#include "fx/gl/RenderTarget.h"
#include "fx/gl/Texture.h"

namespace fx::gl {

struct DrawState {
	static constexpr std::int32_t kUnits = 32;  // texture units bindTexture accepts: 0 to 31

	std::uint32_t vertexArray = 0;      // the empty vertex array every full-screen draw uses
	std::uint32_t hostFramebuffer = 0;  // the framebuffer the host gave for the current frame
	std::int32_t maxUnit = -1;          // highest unit bound through bindTexture since reset; -1 for none
	std::uint8_t boundTargets[kUnits] = {};  // per unit, the targets bound since reset (bits below)
	bool blendOn = false;               // blending enabled through setBlend and not yet disabled

	static constexpr std::uint8_t kBound2D = 1;
	static constexpr std::uint8_t kBound2DArray = 2;
	static constexpr std::uint8_t kBound3D = 4;

	DrawState() = default;
	~DrawState() { deleteVertexArray(); }
	DrawState(const DrawState&) = delete;
	DrawState& operator=(const DrawState&) = delete;

	// Makes the vertex array unless there is one; true when there is one afterwards.
	bool createVertexArray();
	// Deletes the vertex array if there is one.
	void deleteVertexArray();

	// Starts a frame drawn for `hostFramebuffer`; no GL call.
	void beginFrame(std::uint32_t hostFramebuffer);
	// Leaves the host's framebuffer bound for drawing; true when it is complete. A context
	// without a window has no drawable framebuffer 0, and any draw into it is an error.
	bool hostFramebufferComplete();

	// Binds `texture` to `target` (2D, 2D array or 3D) on unit `unit` (0 to 31; others are
	// ignored) and leaves that unit active.
	void bindTexture(std::int32_t unit, std::uint32_t texture, std::uint32_t target);
	void bindTexture(std::int32_t unit, const Texture& texture) { bindTexture(unit, texture.id, texture.target); }
	// Rebuilds the texture's mipmap chain from its first level; leaves it bound on `unit`.
	void generateMipmaps(std::int32_t unit, const Texture& texture);
	// Leaves the target's framebuffer bound and the viewport covering it (0 x 0 when empty).
	void bindTarget(const RenderTarget& target);
	// Leaves the host's framebuffer bound and the viewport at (x, y, width, height): the part of
	// the host's framebuffer the frame may draw into.
	void bindHost(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
	// Draws the covering triangle with the current program; leaves the vertex array bound.
	void drawFullscreen();

	// Leaves blending on with `mode`'s factors and the equation GL_FUNC_ADD.
	void setBlend(BlendMode mode);
	// Leaves blending off if setBlend turned it on; equation and factors stay as they are.
	void disableBlend();

	// Ends the frame in a defined state: blending off with GL_FUNC_ADD and (GL_ONE, GL_ZERO),
	// every texture bindTexture bound since the last reset unbound again (and nothing else),
	// unit 0 active, no program, vertex array or array buffer, and the host's framebuffer
	// bound. The viewport is untouched.
	void reset();
};

}  // namespace fx::gl
