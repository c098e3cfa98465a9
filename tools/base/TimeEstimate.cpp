/*
 * Projects a render's whole time from the average pace of its first frames and words it as one
 * line, given at most once.
 */
#include "tools/base/TimeEstimate.h"

#include "tools/base/ProgressBar.h"

#include <cstdio>

namespace tools {

std::optional<std::string> TimeEstimate::after(long drawn, double seconds)
{
	if (!pending_ || drawn < kEstimateAfterFrames || seconds < kEstimateAfterSeconds)
		return std::nullopt;
	// Cleared before the length test, so a render judged short stays silent even if later frames
	// slow down.
	pending_ = false;
	const long total = frames_ + extraFrames_;
	const double perFrame = seconds / static_cast<double>(drawn);
	// 180 frames in all at 0.02 s each make 3.6 s, so nothing is said.
	if (drawn >= total || perFrame * static_cast<double>(total) <= kEstimateAboveSeconds)
		return std::nullopt;
	return estimateLine(frames_, extraFrames_, perFrame);
}

std::string estimateLine(long frames, long extraFrames, double secondsPerFrame)
{
	std::string line = "emberlich render: " + std::to_string(frames) + " frames";
	if (extraFrames > 0)
		line += " and " + std::to_string(extraFrames) + " for the loop's crossfade";
	char pace[48];
	if (secondsPerFrame >= 0.1)
		std::snprintf(pace, sizeof pace, "%.2f s a frame", secondsPerFrame);
	else
		std::snprintf(pace, sizeof pace, "%.0f ms a frame", secondsPerFrame * 1000.0);
	return line + ", about " + durationText(secondsPerFrame * static_cast<double>(frames + extraFrames)) + " (" + pace
		+ ")";
}

}  // namespace tools
