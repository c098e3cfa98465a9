#pragma once
// The burning-head fire generator: its parameters, GPU resources and frame rendering.

#include "effect/EffectUniforms.h"
#include "effect/FlameClock.h"
#include "fx/FxPlugin.h"
#include "fx/gl/RenderTarget.h"
#include "fx/gl/ShaderProgram.h"

#include <cstdint>

namespace emberlich {

// The fragment sources the effect builds its two programs from.
struct EffectSources {
	const char* fire;
	const char* composite;
};

// The effect's GL object names, for checks from outside.
struct ResourceNames {
	std::uint32_t fireProgram;
	std::uint32_t compProgram;
	std::uint32_t noiseTexture;
	std::uint32_t flameFramebuffer;
	std::uint32_t flameTexture;
};

class Emberlich : public fx::FxPlugin {
public:
	Emberlich();
	// Builds from other sources than the shipped ones; for tests of the failure paths.
	explicit Emberlich(const EffectSources& sources);
	~Emberlich() override = default;

	bool initResources() override;
	void releaseResources() override;
	void render(const fx::FrameInfo& frame) override;

	ResourceNames resourceNames() const;

private:
	void declareParameters();
	bool uploadNoiseVolume();
	void setSamplerUnits();
	void setFireUniforms(float aspect, int bufferHeight, int steps, float level);
	void setCompositeUniforms();

	EffectSources sources_;

	// Host parameter numbers, in the order the host lists them.
	fx::ParamId shape_;
	fx::ParamId turn_;
	fx::ParamId autoSpin_;
	fx::ParamId tilt_;
	fx::ParamId size_;
	fx::ParamId positionX_;
	fx::ParamId positionY_;
	fx::ParamId showBone_;
	fx::ParamId palette_;
	fx::ParamId intensity_;
	fx::ParamId flameLength_;
	fx::ParamId windAngle_;
	fx::ParamId turbulence_;
	fx::ParamId speed_;
	fx::ParamId detail_;
	fx::ParamId smoke_;
	fx::ParamId audioLevel_;
	fx::ParamId beatPulse_;
	fx::ParamId glow_;
	fx::ParamId background_;
	fx::ParamId glowColor_;  // red channel; green and blue follow
	fx::ParamId quality_;

	fx::gl::ShaderProgram fireProgram_;
	fx::gl::ShaderProgram compProgram_;
	FireUniforms fireUniforms_;
	CompositeUniforms compUniforms_;
	fx::gl::RenderTarget flameTarget_;
	fx::gl::Texture noiseVolume_;

	FlameClock clock_;
	float beatEnv_ = 0.0f;  // 0..1, jumps to 1 on a beat and decays
};

}  // namespace emberlich
