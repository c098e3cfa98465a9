#pragma once
// The beat grid laid on the kick drum. A beat tracker hears every onset alike, so in dance music,
// where the bass, the hi-hats and the claps all strike between or on the kicks, it can settle on
// the offbeats, or on a tempo of half, double, two-thirds or three-halves the kicks'. The grid
// takes the tracker's tempo as a hint and the kicks, the strongest strikes of the bass band, as
// the word: the tempo whose every beat is a kick, the phase of the kicks, and the bar that the
// claps and snares of the backbeat leave its first beat to.

#include "tools/audio/BeatGrid.h"
#include "tools/audio/Transients.h"

#include <optional>
#include <vector>

namespace tools::audio {

// The tempos a grid may take, in beats per minute.
struct TempoRange {
	double slowest = 70.0;
	double fastest = 180.0;
};

// What a grid is placed by.
struct Strikes {
	std::vector<Transient> kicks;      // the bass band's transients: kick drums, bass notes
	std::vector<Transient> backbeats;  // the treble band's: claps, snares, hi-hats
};

// Of the tracker's tempo and its half, double, two-thirds and three-halves within `range`, the
// fastest whose beats are all kicks, drawn onto them. When none is, the tracker's tempo placed
// on the kicks, or, out of range, the tempo in range that lands on the most. None when no tempo
// in `range` lands on kMinBeats kicks.
std::optional<BeatFit> fitKicks(const BeatFit& tracked, const std::vector<Transient>& kicks, const TempoRange& range);

// The phase at which beats exactly `period` apart land on the most kicks. None when fewer than
// kMinBeats kicks fall on it.
std::optional<BeatFit> phaseOnKicks(double period, const std::vector<Transient>& kicks);

// Which beat of four starts the bar: one the kicks accent above the rest if there is one; else,
// of the two beats the backbeat leaves free, the one the first kick falls on (a track starts on
// a bar); else the beat of the first kick.
BeatGrid placeBars(const BeatFit& fit, const Strikes& strikes);

}  // namespace tools::audio
