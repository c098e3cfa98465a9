#pragma once
// How long a render will take, said once and early. A clip of a few hundred full-size frames on
// a software rasteriser runs for minutes; the progress bar shows only on a terminal, so a render
// started from a script or with its output in a log says up front what it is in for.

#include <optional>
#include <string>

namespace tools {

// The pace is judged once both have passed: a few frames, so the first frame's own costs (the
// first upload, the encoder starting) are spread, and a little time, so the clock is not read
// over a few milliseconds.
constexpr long kEstimateAfterFrames = 3;
constexpr double kEstimateAfterSeconds = 2.0;
// A render expected to be done in less time than this goes unannounced.
constexpr double kEstimateAboveSeconds = 5.0;

class TimeEstimate {
public:
	// A render that writes `frames` frames and draws `extraFrames` more (a loop's crossfade);
	// says nothing unless `enabled`.
	TimeEstimate(long frames, long extraFrames, bool enabled)
		: frames_(frames), extraFrames_(extraFrames), pending_(enabled) {}

	// After each drawn frame: frames drawn so far and seconds since the first began. The line
	// to print the first time the pace can be judged, if the whole render will take more than
	// kEstimateAboveSeconds; none before and none ever after.
	std::optional<std::string> after(long drawn, double seconds);

private:
	long frames_;
	long extraFrames_;
	bool pending_;
};

// "emberlich render: 150 frames, about 1 min 20 s (0.53 s a frame)"; with extra frames,
// "emberlich render: 150 frames and 30 for the loop's crossfade, about ...".
std::string estimateLine(long frames, long extraFrames, double secondsPerFrame);

}  // namespace tools
