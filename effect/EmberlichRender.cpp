// One frame: the flame pass ray-marches the burning shape into the off-screen flame buffer,
// the composite pass glows it and lays it over the background in the host's framebuffer.

#include "effect/Emberlich.h"
#include "effect/FrameSetup.h"
#include "effect/NoiseDrift.h"
#include "fx/gl/GlApi.h"

#include <algorithm>
#include <cmath>

namespace emberlich {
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
	draw.bindTarget(flameTarget_);
	fireProgram_.use();
	draw.bindTexture(kNoiseUnit, noiseVolume_);
	const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
	setFireUniforms(aspect, buffer.height, quality.steps, level);
	draw.drawFullscreen();

	draw.generateMipmaps(kFlameUnit, flameTarget_.color);

	// Composite pass, replacing the host framebuffer's pixels.
	draw.bindHost(frame.x, frame.y, width, height);
	compProgram_.use();
	draw.bindTexture(kFlameUnit, flameTarget_.color);
	setCompositeUniforms();
	draw.drawFullscreen();
}

void Emberlich::setFireUniforms(float aspect, int bufferHeight, int steps, float level)
{
	const Mat3 rotation = shapeRotation(paramValue(turn_), paramValue(tilt_), static_cast<float>(clock_.spin));
	const Vec3 wind = windDirection(rotation, paramValue(windAngle_));
	const float size = paramValue(size_);

	// Each sends only a value its program does not have yet; the samplers were set at linking.
	FireUniforms& at = fireUniforms_;
	at.aspect.setFloat(aspect);
	setNoiseDrifts(at, noiseDrifts(clock_.time, wind));
	at.shape.setInt(optionIndex(paramValue(shape_)));
	at.rotation.setMat3(rotation.m);
	at.size.setFloat(size);
	at.position.setVec2(paramValue(positionX_), paramValue(positionY_));
	at.intensity.setFloat(paramValue(intensity_));
	at.length.setFloat(paramValue(flameLength_));
	at.wind.setVec3(wind.x, wind.y, wind.z);
	at.turbulence.setFloat(paramValue(turbulence_));
	at.detail.setFloat(paramValue(detail_));
	at.smoke.setFloat(paramValue(smoke_));
	at.bone.setFloat(paramValue(showBone_));
	at.fireLevel.setFloat(fireLevel(level));
	at.steps.setInt(steps);
	at.palette.setInt(optionIndex(paramValue(palette_)));
	at.pixel.setFloat(1.0f / (static_cast<float>(bufferHeight) * std::max(size, kMinSize)));
	const Vec3 hang = neckHang(paramValue(tilt_));
	at.neckHang.setVec3(hang.x, hang.y, hang.z);
}

void Emberlich::setCompositeUniforms()
{
	CompositeUniforms& at = compUniforms_;
	at.glow.setFloat(paramValue(glow_));
	at.background.setInt(optionIndex(paramValue(background_)));
	at.backgroundColor.setVec3(paramValue(glowColor_), paramValue(glowColor_ + 1), paramValue(glowColor_ + 2));
}

}  // namespace emberlich
