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

struct TargetBit {
	GLenum target;
	std::uint8_t bit;
};

constexpr TargetBit kTrackedTargets[] = {
	{GL_TEXTURE_2D, DrawState::kBound2D},
	{GL_TEXTURE_2D_ARRAY, DrawState::kBound2DArray},
	{GL_TEXTURE_3D, DrawState::kBound3D},
};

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
	vertexArray = 0;
}

void DrawState::beginFrame(std::uint32_t hostFramebuffer)
{
	this->hostFramebuffer = hostFramebuffer;
	blendOn = false;
}

bool DrawState::hostFramebufferComplete()
{
	gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, hostFramebuffer);
	return gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void DrawState::bindTexture(std::int32_t unit, std::uint32_t texture, std::uint32_t target)
{
	const std::uint8_t bit = bitOf(target);
	if (unit < 0 || unit >= kUnits || bit == 0)
		return;
	gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
	glBindTexture(target, texture);
	boundTargets[unit] |= bit;
	if (unit > maxUnit)
		maxUnit = unit;
}

void DrawState::generateMipmaps(std::int32_t unit, const Texture& texture)
{
	bindTexture(unit, texture);
	gl.glGenerateMipmap(texture.target);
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

	// Only what was bound: walking every unit and target GL offers would cost dozens of calls,
	// and would unbind what the host may keep bound on purpose.
	for (std::int32_t unit = maxUnit; unit >= 0; --unit) {
		if (boundTargets[unit] == 0)
			continue;
		gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
		for (const TargetBit& tracked : kTrackedTargets)
			if (boundTargets[unit] & tracked.bit)
				glBindTexture(tracked.target, 0);
		boundTargets[unit] = 0;
	}
	gl.glActiveTexture(GL_TEXTURE0);
	maxUnit = -1;

	gl.glUseProgram(0);
	gl.glBindVertexArray(0);
	gl.glBindBuffer(GL_ARRAY_BUFFER, 0);

	gl.glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer);
}

}  // namespace fx::gl
