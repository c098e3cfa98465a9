#include "fx/gl/DrawState.h"

#include "fx/gl/GlApi.h"

namespace fx::gl {

namespace {

struct BlendFactors {
	GLenum sourceColor;
	GLenum destinationColor;
	GLenum sourceAlpha;
	GLenum destinationAlpha;
};

BlendFactors factorsOf(BlendMode mode)
{
	switch (mode) {
	case BlendMode::Add:
		return {GL_ONE, GL_ONE, GL_ZERO, GL_ONE};
	case BlendMode::Screen:
		return {GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
	case BlendMode::Over:
	default:
		return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
	}
}

// The mask has 32 bits; a higher unit shares a bit, which at worst unbinds one extra target.
std::uint32_t unitBit(std::int32_t unit)
{
	return 1u << (static_cast<std::uint32_t>(unit) % 32u);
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
	vertexArray = 0;
}

void DrawState::beginFrame(std::uint32_t hostFramebuffer)
{
	this->hostFramebuffer = hostFramebuffer;
	maxUnit = -1;
	blendOn = false;
}

void DrawState::bindTexture(std::int32_t unit, std::uint32_t texture, std::uint32_t target)
{
	gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
	glBindTexture(target, texture);
	if (target == GL_TEXTURE_2D_ARRAY)
		arrayUnits |= unitBit(unit);
	if (unit > maxUnit)
		maxUnit = unit;
}

void DrawState::bindTarget(const RenderTarget& target)
{
	gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
	glViewport(0, 0, target.color.width, target.color.height);
}

void DrawState::bindHost(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
	gl.glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer);
	glViewport(x, y, width, height);
}

void DrawState::drawFullscreen()
{
	// Core profile draws nothing without a vertex array, even one with no buffers.
	gl.glBindVertexArray(vertexArray);
	glDrawArrays(GL_TRIANGLES, 0, 3);
}

void DrawState::setBlend(BlendMode mode)
{
	const BlendFactors factors = factorsOf(mode);
	glEnable(GL_BLEND);
	gl.glBlendEquation(GL_FUNC_ADD);
	gl.glBlendFuncSeparate(factors.sourceColor, factors.destinationColor, factors.sourceAlpha,
		factors.destinationAlpha);
	blendOn = true;
}

void DrawState::disableBlend()
{
	// Per frame: nothing to undo unless setBlend switched it on, so spare the call.
	if (blendOn)
		glDisable(GL_BLEND);
	blendOn = false;
}

void DrawState::reset()
{
	glDisable(GL_BLEND);
	gl.glBlendEquation(GL_FUNC_ADD);
	glBlendFunc(GL_ONE, GL_ZERO);
	blendOn = false;

	// Only the units this frame used: walking every unit GL offers would cost dozens of calls.
	for (std::int32_t unit = maxUnit; unit >= 0; --unit) {
		gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
		glBindTexture(GL_TEXTURE_2D, 0);
		if (arrayUnits & unitBit(unit))
			glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
	}
	arrayUnits = 0;
	gl.glActiveTexture(GL_TEXTURE0);
	maxUnit = -1;

	gl.glUseProgram(0);
	gl.glBindVertexArray(0);
	gl.glBindBuffer(GL_ARRAY_BUFFER, 0);

	gl.glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer);
}

}  // namespace fx::gl
