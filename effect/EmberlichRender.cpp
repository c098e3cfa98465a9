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
	flameTarget_.ensure(buffer.width, buffer.height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE);

	clock_.advance(frame.deltaTime, paramValue(speed_), paramValue(autoSpin_));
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
	gl.glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_3D, noiseTex_);
	const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
	setFireUniforms(aspect, buffer.height, quality.steps, level);
	draw.drawFullscreen();

	// The glow reads the flame image's mipmap chain.
	glBindTexture(GL_TEXTURE_3D, 0);
	glBindTexture(GL_TEXTURE_2D, flameTarget_.color.id);
	gl.glGenerateMipmap(GL_TEXTURE_2D);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
	glBindTexture(GL_TEXTURE_2D, 0);

	// Composite pass, replacing the host framebuffer's pixels.
	draw.bindHost(frame.x, frame.y, width, height);
	compProgram_.use();
	draw.bindTexture(0, flameTarget_.color.id, GL_TEXTURE_2D);
	setCompositeUniforms();
	draw.drawFullscreen();
}

void Emberlich::setFireUniforms(float aspect, int bufferHeight, int steps, float level)
{
	const Mat3 rotation = shapeRotation(paramValue(turn_), paramValue(tilt_), static_cast<float>(clock_.spin));
	const Vec3 wind = windDirection(rotation, paramValue(windAngle_));
	const float size = paramValue(size_);

	fx::gl::ShaderProgram& p = fireProgram_;
	p.setInt("uNoise", 0);
	p.setFloat("uAspect", aspect);
	setNoiseDrifts(p, noiseDrifts(clock_.time, wind));
	p.setInt("uShape", optionIndex(paramValue(shape_)));
	p.setMat3("uRot", rotation.m);
	p.setFloat("uSize", size);
	p.setVec2("uPos", paramValue(positionX_), paramValue(positionY_));
	p.setFloat("uIntensity", paramValue(intensity_));
	p.setFloat("uLength", paramValue(flameLength_));
	p.setVec3("uWind", wind.x, wind.y, wind.z);
	p.setFloat("uTurb", paramValue(turbulence_));
	p.setFloat("uDetail", paramValue(detail_));
	p.setFloat("uSmoke", paramValue(smoke_));
	p.setFloat("uBone", paramValue(showBone_));
	p.setFloat("uLevel", level);
	p.setInt("uSteps", steps);
	p.setInt("uPalette", optionIndex(paramValue(palette_)));
	p.setFloat("uPx", 1.0f / (static_cast<float>(bufferHeight) * std::max(size, kMinSize)));
	p.setFloat("uTiltRad", kPi * paramValue(tilt_) / 180.0f);
}

void Emberlich::setCompositeUniforms()
{
	fx::gl::ShaderProgram& p = compProgram_;
	p.setInt("uFire", 0);
	p.setFloat("uGlow", paramValue(glow_));
	p.setInt("uBg", optionIndex(paramValue(background_)));
	p.setVec3("uBgCol", paramValue(glowColor_), paramValue(glowColor_ + 1), paramValue(glowColor_ + 2));
}

}  // namespace emberlich
