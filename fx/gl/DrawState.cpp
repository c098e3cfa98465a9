/*
 * Issues a frame's binding calls and records them, so that reset can undo just those. beginFrame
 * stores the host's framebuffer, which hostFramebufferComplete and bindHost then use. bindTexture
 * marks each unit's targets and the highest unit, which tell reset how far to walk.
 * createVertexArray must have succeeded before drawFullscreen is called.
 */
#include "fx/gl/DrawState.h"

#include "fx/gl/GlApi.h"

namespace fx::gl {

namespace {

struct TargetBit {
	GLenum target;
	std::uint8_t bit;
};

constexpr TargetBit kTrackedTargets[] = {
	{GL_TEXTURE_2D, DrawState::kBound2D},
	{GL_TEXTURE_2D_ARRAY, DrawState::kBound2DArray},
	{GL_TEXTURE_3D, DrawState::kBound3D},
};

// Zero means an untracked target, which bindTexture refuses because reset could not unbind it.
std::uint8_t bitOf(GLenum target)
{
	for (const TargetBit& tracked : kTrackedTargets)
		if (tracked.target == target)
			return tracked.bit;
	return 0;
}

}  // namespace

bool DrawState::createVertexArray()
{
	if (vertexArray == 0)
		gl.glGenVertexArrays(1, &vertexArray);
	return vertexArray != 0;
}

void DrawState::deleteVertexArray()
{
	if (vertexArray != 0)
		gl.glDeleteVertexArrays(1, &vertexArray);
	// A zero name makes a second call do nothing, which matters because the destructor calls this
	// again.
	vertexArray = 0;
	vertexArrayBound = false;  // deleting a bound vertex array unbinds it
}

void DrawState::beginFrame(std::uint32_t hostFramebuffer)
{
	this->hostFramebuffer = hostFramebuffer;
	placement.known = false;
}

bool DrawState::hostFramebufferComplete()
{
	gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, hostFramebuffer);
	// Only the draw binding changed, so a remembered placement, which stands for both bindings, no
	// longer holds.
	placement.known = false;
	return gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void DrawState::activate(std::int32_t unit)
{
	if (unit != activeUnit)
		gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
	activeUnit = unit;
}

void DrawState::bindTexture(std::int32_t unit, std::uint32_t texture, std::uint32_t target)
{
	const std::uint8_t bit = bitOf(target);
	if (unit < 0 || unit >= kUnits || bit == 0)
		return;
	activate(unit);
	glBindTexture(target, texture);
	// Bits accumulate, since one unit can hold a 2D and a 3D texture at once and both need
	// unbinding.
	boundTargets[unit] |= bit;
	if (unit > maxUnit)
		maxUnit = unit;
}

void DrawState::generateMipmaps(std::int32_t unit, const Texture& texture)
{
	bindTexture(unit, texture);
	gl.glGenerateMipmap(texture.target);
}

void DrawState::place(std::uint32_t framebuffer, std::int32_t x, std::int32_t y, std::int32_t width,
	std::int32_t height)
{
	// Sets the draw and read bindings together, so one remembered name describes both.
	gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	glViewport(x, y, width, height);
	placement.known = true;
	placement.framebuffer = framebuffer;
	placement.viewport[0] = x;
	placement.viewport[1] = y;
	placement.viewport[2] = width;
	placement.viewport[3] = height;
}

void DrawState::bindTarget(const RenderTarget& target)
{
	place(target.framebuffer, 0, 0, target.color.width, target.color.height);
}

void DrawState::bindHost(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
	place(hostFramebuffer, x, y, width, height);
}

void DrawState::drawFullscreen()
{
	// Core profile draws nothing without a vertex array, even one with no buffers.
	if (!vertexArrayBound)
		gl.glBindVertexArray(vertexArray);
	vertexArrayBound = true;
	glDrawArrays(GL_TRIANGLES, 0, 3);
}

void DrawState::forget()
{
	// kUnits equals no valid unit and is above 0, so both activate and reset will make the call
	// rather than skip it.
	activeUnit = kUnits;
	// Claiming it is bound forces reset to unbind it. Until then drawFullscreen would skip its
	// bind, so reset has to come before the next draw.
	vertexArrayBound = true;
	placement.known = false;
}

void DrawState::reset()
{
	// Only what was bound: walking every unit and target GL offers would cost dozens of calls,
	// and would unbind what the host may keep bound on purpose.
	for (std::int32_t unit = maxUnit; unit >= 0; --unit) {
		if (boundTargets[unit] == 0)
			continue;
		// Walking downwards means a frame that used unit 0 finishes there and needs no further
		// switch below.
		activate(unit);
		for (const TargetBit& tracked : kTrackedTargets)
			if (boundTargets[unit] & tracked.bit)
				glBindTexture(tracked.target, 0);
		boundTargets[unit] = 0;
	}
	if (activeUnit > 0)
		gl.glActiveTexture(GL_TEXTURE0);
	activeUnit = -1;
	maxUnit = -1;

	gl.glUseProgram(0);
	if (vertexArrayBound)
		gl.glBindVertexArray(0);
	vertexArrayBound = false;
}

}  // namespace fx::gl
