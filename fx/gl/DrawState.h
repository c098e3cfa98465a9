#pragma once
// What one plugin instance binds during a frame, remembered so the frame can end by putting
// GL back into a neutral form without asking GL what was touched. A plain record; its
// vertex array lives from createVertexArray to deleteVertexArray.

#include <cstdint>

#include "fx/gl/BlendMode.h"
#include "fx/gl/RenderTarget.h"

namespace fx::gl {

struct DrawState {
	std::uint32_t vertexArray = 0;      // the empty vertex array every full-screen draw uses
	std::uint32_t hostFramebuffer = 0;  // the framebuffer the host gave for the current frame
	std::int32_t maxUnit = -1;          // highest unit bound through bindTexture since reset; -1 for none
	std::uint32_t arrayUnits = 0;       // bit n: a 2D-array texture was bound to unit n
	bool blendOn = false;               // blending enabled through setBlend and not yet disabled

	// Makes the vertex array unless there is one; true when there is one afterwards.
	bool createVertexArray();
	// Deletes the vertex array if there is one.
	void deleteVertexArray();

	// Starts a frame drawn for `hostFramebuffer`; no GL call.
	void beginFrame(std::uint32_t hostFramebuffer);

	// Binds `texture` to `target` on unit `unit` (0 to 31) and leaves that unit active.
	void bindTexture(std::int32_t unit, std::uint32_t texture, std::uint32_t target);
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
	// GL_TEXTURE_2D unbound on every unit up to maxUnit (and GL_TEXTURE_2D_ARRAY where one
	// was bound), unit 0 active, no program, vertex array or array buffer, and the host's
	// framebuffer bound. The viewport, other texture targets and higher units are untouched.
	void reset();
};

}  // namespace fx::gl
