/*
 * Turns tap times, kept in a small ring, into a tempo, and measures the bar's phase from the
 * latest accepted tap.
 */
#include "tools/view/TapTempo.h"

#include "tools/base/Timing.h"
#include "tools/base/TempoLimits.h"

#include <algorithm>

#include <cmath>

namespace tools::view {
namespace {

double fraction(double value)
{
	return value - std::floor(value);
}

}  // namespace

bool TapTempo::tap(double seconds, double beatAt)
{
	const double sinceLast = tapCount_ > 0 ? seconds - taps_[(tapCount_ - 1) % kTapsKept] : kTapGapSeconds;
	// Written as a negation so that a NaN interval is refused too.
	if (tapCount_ > 0 && !(sinceLast >= kShortestTapSeconds))
		return false;
	if (sinceLast > kTapGapSeconds)
		tapCount_ = 0;
	taps_[tapCount_ % kTapsKept] = seconds;
	++tapCount_;
	const int kept = tapCount_ < kTapsKept ? tapCount_ : kTapsKept;
	if (kept >= 2) {
		const double first = taps_[(tapCount_ - kept) % kTapsKept];
		// Taps at 0, 0.5 and 1.0 seconds span two intervals: 60 * 2 / 1.0 = 120 BPM.
		const double bpm = 60.0 * (kept - 1) / (seconds - first);
		bpm_ = static_cast<float>(std::clamp(bpm, double(kSlowestBpm), double(kFastestBpm)));
	}
	// A tap starts the bar, as a host's tap button does.
	beatOrigin_ = beatAt;
	return true;
}

float TapTempo::barPhase(double seconds) const
{
	return static_cast<float>(fraction((seconds - beatOrigin_) * bpm_ / 60.0 / static_cast<double>(kBeatsPerBar)));
}

}  // namespace tools::view
