#pragma once
// The beat grid laid on the kick drum. A beat tracker hears every onset alike, so in dance music,
// where the bass, the hi-hats and the claps all strike between or on the kicks, it can settle on
// the offbeats, or on a tempo of half, double, two-thirds or three-halves the kicks', or, over a
// long intro without drums, on a voice's tempo of its own. The grid takes the tracker's tempo and
// the kicks' own spacing as hints and the kicks, the strongest strikes of the bass band, as the
// word: the tempo whose every beat is a kick, the phase of the kicks, and the bar that the claps
// and snares of the backbeat leave its first beat to.

#include "tools/audio/BeatGrid.h"
#include "tools/audio/Transients.h"

#include <optional>
#include <vector>

namespace tools::audio {

// The tempos a grid may take, in beats per minute.
struct TempoRange {
	double slowest = 70.0;
	double fastest = 180.0;

	// A hair either side, so a range given as the tempo itself holds it.
	bool holds(double period) const
	{
		const double bpm = 60.0 / period;
		return bpm >= slowest * 0.999 && bpm <= fastest * 1.001;
	}
};

// What a grid is placed by.
struct Strikes {
	std::vector<Transient> kicks;      // the bass band's transients: kick drums, bass notes
	std::vector<Transient> backbeats;  // the treble band's: claps, snares, hi-hats
};

// What the kicks make of a track's tempo within a range.
struct KickFit {
	std::optional<BeatFit> fit;  // none when no tempo in the range lands on kMinBeats kicks
	// The period the grid would take but for the range, where the range leaves it out: the
	// fastest tempo whose every beat is a kick, `fit` being then a faster one in range with a beat
	// on every kick, or none; or, where the kicks keep no steady beat, the tracker's.
	std::optional<double> periodLeftOut;
	// Seconds: the first and the last strong kick, the part of the track the grid rests on.
	double kicksFrom = 0.0;
	double kicksTo = 0.0;
};

// Of the tempos the kicks themselves keep (their spacing, its half and double) and the tracker's
// tempo with its half, double, two-thirds and three-halves, the fastest within `range` whose
// every beat is a kick, drawn onto them. Where `range` holds none of those, a faster tempo in it
// with a beat on every kick, or none; never one whose beats fall between the kicks. Where the
// kicks keep no steady beat, the tracker's tempo placed on them, or, out of range, the tempo in
// range that lands on the most.
KickFit fitKicks(const BeatFit& tracked, const std::vector<Transient>& kicks, const TempoRange& range);

// The tracker's grid at its own tempo or, where that is out of `range`, at the nearest double or
// half of it inside; none when no octave of it is.
std::optional<BeatFit> octaveInRange(const BeatFit& tracked, const TempoRange& range);

// The phase at which beats exactly `period` apart land on the most kicks. None when fewer than
// kMinBeats kicks fall on it.
std::optional<BeatFit> phaseOnKicks(double period, const std::vector<Transient>& kicks);

// Which beat of four starts the bar: one the kicks accent above the rest if there is one; else,
// of the two beats the backbeat leaves free, the one the first kick falls on (a track starts on
// a bar); else the beat of the first kick.
BeatGrid placeBars(const BeatFit& fit, const Strikes& strikes);

}  // namespace tools::audio
