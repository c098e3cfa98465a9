#pragma once
// The tempo a host's user sets: a BPM and the moment a bar starts, moved by tapping along.

#include <optional>

namespace tools::view {

class TapTempo {
public:
	explicit TapTempo(float bpm) : bpm_(bpm) {}

	// A tap at `tapped` on a steady wall clock, the moment it was made (not when a frame got to
	// it), which is `beatAt` on the clock barPhase is asked on. Taps closer than kTapGapSeconds
	// set the tempo from their mean interval, held to the BPM field's range; every tap makes its
	// moment a beat. A tap less than kShortestTapSeconds after the last (a bounce, or one datagram
	// sent twice) is ignored. False when it was.
	bool tap(double tapped, double beatAt);
	void setBpm(float bpm) { bpm_ = bpm; }
	float bpm() const { return bpm_; }
	// 0 to below 1 within a bar of four beats, at `seconds`.
	float barPhase(double seconds) const;

private:
	static constexpr double kTapGapSeconds = 2.0;
	static constexpr double kShortestTapSeconds = 0.06;
	static constexpr int kTapsKept = 8;

	float bpm_;
	double beatOrigin_ = 0.0;  // a moment that falls on a beat
	double taps_[kTapsKept] = {};
	int tapCount_ = 0;
};

}  // namespace tools::view
