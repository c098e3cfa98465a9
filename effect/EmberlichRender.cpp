// One frame: the flame pass ray-marches the burning shape into the off-screen flame buffer,
// the composite pass glows it and lays it over the background in the host's framebuffer.

#include "effect/Emberlich.h"
#include "effect/FrameSetup.h"
#include "effect/NoiseDrift.h"
#include "fx/gl/GlApi.h"

#include <algorithm>
#include <cmath>

namespace emberlich {

using fx::gl::gl;

namespace {

constexpr float kBeatDecayPerSecond = 5.0f;
constexpr float kBeatPulseWeight = 0.8f;
constexpr float kMaxLevel = 1.5f;
constexpr float kMinSize = 0.05f;  // head units never shrink below this fraction of the buffer

}  // namespace

void Emberlich::render(const fx::FrameInfo& frame)
{
	const int width = frame.width;
	const int height = frame.height;
	const float dt = frame.deltaTime;

	const Quality quality = qualityFor(paramValue(quality_));
	const BufferSize buffer = flameBufferSize(width, height, quality.sideLimit);
	// The glow reads the flame image's mipmap chain, so it is minified through mipmaps from the start.
	fx::gl::TextureDesc flameDesc{buffer.width, buffer.height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE};
	flameDesc.mipmaps = true;
	flameTarget_.ensure(flameDesc);

	clock_.advance(dt, paramValue(speed_), paramValue(autoSpin_));
	if (frame.newBeat)
		beatEnv_ = 1.0f;
	beatEnv_ *= std::exp(-kBeatDecayPerSecond * dt);
	const float level =
		std::min(paramValue(audioLevel_) + kBeatPulseWeight * paramValue(beatPulse_) * beatEnv_, kMaxLevel);

	// Without a flame buffer there is nothing to composite, and every call below would be an
	// error in the host's context: leave the host's framebuffer untouched.
	if (flameTarget_.framebuffer == 0)
		return;

	fx::gl::DrawState& draw = drawState();

	// Flame pass.
	draw.disableBlend();
	draw.bindTarget(flameTarget_);
	fireProgram_.use();
	draw.bindTexture(0, noiseVolume_);
	const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
	setFireUniforms(aspect, buffer.height, quality.steps, level);
	draw.drawFullscreen();

	draw.generateMipmaps(0, flameTarget_.color);

	// Composite pass, replacing the host framebuffer's pixels.
	draw.bindHost(frame.x, frame.y, width, height);
	compProgram_.use();
	draw.bindTexture(0, flameTarget_.color);
	setCompositeUniforms();
	draw.drawFullscreen();
}

void Emberlich::setFireUniforms(float aspect, int bufferHeight, int steps, float level)
{
	const Mat3 rotation = shapeRotation(paramValue(turn_), paramValue(tilt_), static_cast<float>(clock_.spin));
	const Vec3 wind = windDirection(rotation, paramValue(windAngle_));
	const float size = paramValue(size_);

	const FireUniforms& at = fireUniforms_;
	gl.glUniform1i(at.noise, 0);
	gl.glUniform1f(at.aspect, aspect);
	setNoiseDrifts(at, noiseDrifts(clock_.time, wind));
	gl.glUniform1i(at.shape, optionIndex(paramValue(shape_)));
	gl.glUniformMatrix3fv(at.rotation, 1, GL_FALSE, rotation.m);
	gl.glUniform1f(at.size, size);
	gl.glUniform2f(at.position, paramValue(positionX_), paramValue(positionY_));
	gl.glUniform1f(at.intensity, paramValue(intensity_));
	gl.glUniform1f(at.length, paramValue(flameLength_));
	gl.glUniform3f(at.wind, wind.x, wind.y, wind.z);
	gl.glUniform1f(at.turbulence, paramValue(turbulence_));
	gl.glUniform1f(at.detail, paramValue(detail_));
	gl.glUniform1f(at.smoke, paramValue(smoke_));
	gl.glUniform1f(at.bone, paramValue(showBone_));
	gl.glUniform1f(at.fireLevel, fireLevel(level));
	gl.glUniform1i(at.steps, steps);
	gl.glUniform1i(at.palette, optionIndex(paramValue(palette_)));
	gl.glUniform1f(at.pixel, 1.0f / (static_cast<float>(bufferHeight) * std::max(size, kMinSize)));
	const Vec3 hang = neckHang(paramValue(tilt_));
	gl.glUniform3f(at.neckHang, hang.x, hang.y, hang.z);
}

void Emberlich::setCompositeUniforms()
{
	const CompositeUniforms& at = compUniforms_;
	gl.glUniform1i(at.fire, 0);
	gl.glUniform1f(at.glow, paramValue(glow_));
	gl.glUniform1i(at.background, optionIndex(paramValue(background_)));
	gl.glUniform3f(at.backgroundColor, paramValue(glowColor_), paramValue(glowColor_ + 1), paramValue(glowColor_ + 2));
}

}  // namespace emberlich
