#include "effect/Emberlich.h"

#include "effect/ShaderSources.h"

namespace emberlich {

Emberlich::Emberlich() : Emberlich(EffectSources{shaders::fireSource, shaders::compSource})
{
}

Emberlich::Emberlich(const EffectSources& sources) : fx::FxPlugin(fx::Source), sources_(sources)
{
	declareParameters();
}

void Emberlich::declareParameters()
{
	shape_ = addOptionParam("Shape", {"Skull", "Head", "Fire Orb"}, 0, "Shape");
	turn_ = addFloatParam("Turn", -8.0f, -180.0f, 180.0f, "Shape");  // degrees
	autoSpin_ = addFloatParam("Auto Spin", 0.0f, -1.0f, 1.0f, "Shape");
	tilt_ = addFloatParam("Tilt", 0.0f, -60.0f, 60.0f, "Shape");  // degrees
	size_ = addFloatParam("Size", 0.42f, 0.1f, 1.2f, "Shape");
	// Slightly right of centre, so the trail streaming left has room.
	positionX_ = addFloatParam("Position X", 0.58f, 0.0f, 1.0f, "Shape");
	positionY_ = addFloatParam("Position Y", 0.5f, 0.0f, 1.0f, "Shape");
	showBone_ = addFloatParam("Show Bone", 0.0f, 0.0f, 1.0f, "Shape");

	palette_ = addOptionParam("Palette",
		{"Fire", "Hell Red", "Blue Flame", "Toxic Green", "Purple Magic", "Ghost White", "Rainbow"}, 0, "Fire");
	intensity_ = addFloatParam("Intensity", 1.0f, 0.0f, 3.0f, "Fire");
	flameLength_ = addFloatParam("Flame Length", 0.9f, 0.0f, 1.5f, "Fire");
	windAngle_ = addFloatParam("Wind Angle", 180.0f, -180.0f, 180.0f, "Fire");  // degrees
	turbulence_ = addFloatParam("Turbulence", 0.8f, 0.0f, 2.0f, "Fire");
	speed_ = addFloatParam("Speed", 0.6f, 0.0f, 3.0f, "Fire");
	detail_ = addFloatParam("Detail", 0.5f, 0.0f, 1.0f, "Fire");
	smoke_ = addFloatParam("Smoke", 0.3f, 0.0f, 1.0f, "Fire");

	audioLevel_ = addFloatParam("Audio Level", 0.5f, 0.0f, 1.0f, "Audio");
	beatPulse_ = addFloatParam("Beat Pulse", 0.5f, 0.0f, 1.0f, "Audio");

	glow_ = addFloatParam("Glow", 0.6f, 0.0f, 2.0f, "Output");
	background_ = addOptionParam("Background", {"Transparent", "Black", "Dark Glow"}, 0, "Output");
	glowColor_ = addColorParam("Glow Color", 0.25f, 0.03f, 0.0f, "Output");
	quality_ = addOptionParam("Quality", {"Auto", "Low", "Medium", "High"}, 0, "Output");

	finishParams();
}

ResourceNames Emberlich::resourceNames() const
{
	return ResourceNames{fireProgram_.program, compProgram_.program, noiseVolume_.id, flameTarget_.framebuffer,
		flameTarget_.color.id};
}

}  // namespace emberlich
