#pragma once
// The burning-head fire generator: its parameters, GPU resources and frame rendering.

#include "fx/FxPlugin.h"

namespace emberlich {

class Emberlich : public fx::FxPlugin {
public:
	Emberlich();
	~Emberlich() override = default;

	bool initResources() override;
	void releaseResources() override;
	void render(const fx::FrameInfo& frame) override;

private:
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

	float flameTime_ = 0.0f;  // seconds, scaled by Speed
	float spinAngle_ = 0.0f;  // radians, from Auto Spin
	float beatEnv_ = 0.0f;    // 0..1, decays after each beat
};

}  // namespace emberlich
