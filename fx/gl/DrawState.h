#pragma once
// What one plugin instance binds during a frame, remembered so the frame neither sets what is
// already set nor has to ask GL what it touched when it gives the host its state back
// (HostBindings::restore). It owns the empty vertex array every full-screen draw uses, from
// createVertexArray to deleteVertexArray or its end.

#include <cstdint>

#include "fx/gl/RenderTarget.h"
#include "fx/gl/Texture.h"

namespace fx::gl {

struct DrawState {
	static constexpr std::int32_t kUnits = 32;  // texture units bindTexture accepts: 0 to 31

	std::uint32_t vertexArray = 0;      // the empty vertex array every full-screen draw uses
	std::uint32_t hostFramebuffer = 0;  // the framebuffer the host gave for the current frame
	std::int32_t maxUnit = -1;          // highest unit bound through bindTexture since reset; -1 for none
	std::uint8_t boundTargets[kUnits] = {};  // per unit, the targets bound since reset (bits below)
	std::int32_t activeUnit = -1;       // the unit bindTexture last made active since reset; -1 for
	                                    // none, kUnits when forget made it unknown
	bool vertexArrayBound = false;      // drawFullscreen bound the vertex array since reset (or
	                                    // forget made that unknown)

	// Where bindTarget or bindHost last left drawing: the framebuffer bound for drawing and
	// reading, and the viewport. Not known from beginFrame until one of them runs, nor after
	// hostFramebufferComplete, which binds for drawing only.
	struct Placement {
		bool known = false;
		std::uint32_t framebuffer = 0;
		std::int32_t viewport[4] = {0, 0, 0, 0};
	};
	Placement placement;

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

	// After an exception cut a frame short GL may hold anything: forgets which unit is active,
	// whether the vertex array is bound and the placement, so that reset and
	// HostBindings::restore set each of them instead of trusting what was remembered.
	void forget();

	// Ends the frame's bindings in a defined state: every texture bindTexture bound since the
	// last reset unbound again (and nothing else), unit 0 active if bindTexture made another
	// active, no program, and no vertex array if drawFullscreen bound one. Framebuffers,
	// viewport and blending are HostBindings::restore's.
	void reset();

private:
	void place(std::uint32_t framebuffer, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
	void activate(std::int32_t unit);
};

}  // namespace fx::gl
