#pragma once
// Where the tool's clock meets the plugin's: the step between frames and the beat sent with each.

#include <optional>

namespace tools {

// Bars are of four beats: the host's bar phase, the beat grid and the tap tempo all count so.
constexpr int kBeatsPerBar = 4;
// The plugin never steps further than this per frame, however slow the frame rate.
constexpr double kLargestPluginStep = 0.1;

// The host's beat information for one frame.
struct BeatCue {
	float bpm;
	float barPhase;  // 0 to below 1 within a bar of kBeatsPerBar beats
};

struct FrameTiming {
	double fps = 30.0;
	// Beats per minute sent with every frame; none sends no tempo at all.
	std::optional<float> bpm;

	// The effect time between frames: 1/fps, but never more than the plugin's largest step.
	double step() const;
};

}  // namespace tools
