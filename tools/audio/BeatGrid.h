#pragma once
// One steady tempo laid over a whole track. A live tracker says nothing until it locks, drifts
// and falls back when it loses the beat; a render knows every tracked beat in advance, so it
// fits one grid to all of them and extends it back to the start and on past the end.

#include "tools/base/Timing.h"

#include <functional>
#include <optional>
#include <vector>

namespace tools::audio {

// The straight line through the tracked beats.
struct BeatFit {
	double period = 0.0;     // seconds per beat
	double firstBeat = 0.0;  // the grid's beat at the first tracked beat that fits it
	int beatsUsed = 0;       // tracked beats on the grid; the rest were doubles or strays
};

// The grid most of the beats agree with, then least-squares tempo and phase over the beats on
// it, numbered along the grid: a missing beat leaves a gap in the numbering rather than a long
// beat, and a stray one, or one from before the tracker locked, is left out. None with fewer
// than kMinBeats beats that agree.
std::optional<BeatFit> fitBeats(const std::vector<double>& beats);
constexpr int kMinBeats = 4;

// The grid of `fit` drawn onto the times that fall on it: least squares over the time nearest
// each of its beats, where one is close, again until the times it gathers stop changing. None
// when fewer than kMinBeats are close.
std::optional<BeatFit> drawOnto(const BeatFit& fit, const std::vector<double>& times);

// The grid of `fit` drawn onto the onsets that fall on it: least squares over the onset nearest
// each of its beats, where one is close. `fit` as it was when fewer onsets than half its beats
// agree with it.
BeatFit fitOnsets(const BeatFit& fit, const std::vector<double>& onsets);

struct BeatGrid {
	double period = 0.5;    // seconds per beat
	double downbeat = 0.0;  // a time at which a bar starts

	double bpm() const { return 60.0 / period; }
	// Where `seconds` falls in its bar of four beats, 0 to below 1, 0 on downbeats.
	double barPhaseAt(double seconds) const;
	// The same downbeat stepping at another tempo.
	BeatGrid withBpm(double bpm) const { return { 60.0 / bpm, downbeat }; }
	BeatGrid shiftedBy(double seconds) const { return { period, downbeat + seconds }; }
};

// Picks which beat of four starts the bar: the one whose beats carry the most `accent` (the
// kick drum lands there in most music). When no beat stands out, the first tracked beat starts
// a bar, as a song starts on its downbeat.
BeatGrid placeDownbeats(const BeatFit& fit, const std::function<double(double seconds)>& accent, double endSeconds);

}  // namespace tools::audio
