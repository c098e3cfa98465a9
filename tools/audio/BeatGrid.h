#pragma once
// The beats of a track as the render sends them: each beat at its own time, so a tempo that
// drifts or changes is followed beat by beat, numbered into bars, and carried on at the edge
// beats' tempo before the first beat and past the last. A grid given by hand is the same with
// two beats.

#include "tools/base/Timing.h"

#include <vector>

namespace tools::audio {

struct GridBeat {
	double seconds = 0.0;
	bool downbeat = false;  // starts a bar
};

class BeatGrid {
public:
	// `beats` in seconds, rising, at least two; `firstInBar` is where in its bar the first one
	// falls (0: it starts a bar).
	BeatGrid(std::vector<double> beats, int firstInBar, int beatsPerBar = kBeatsPerBar);
	// Beats `period` apart for ever, a bar starting at `downbeat`.
	static BeatGrid steady(double period, double downbeat, int beatsPerBar = kBeatsPerBar);

	// The beat count at `seconds`, continuous: whole numbers on the beats, multiples of
	// beatsPerBar() on the downbeats.
	double beatAt(double seconds) const;
	// When beat count `beat` falls.
	double secondsAt(double beat) const;
	// The tempo at `seconds`: of the beat it falls in.
	double bpmAt(double seconds) const;
	// Where `seconds` falls in its beat, and in its bar, 0 to below 1, 0 on the beat or downbeat.
	double beatPhaseAt(double seconds) const;
	double barPhaseAt(double seconds) const;
	// The host's bar phase: the host counts four beats to a bar whatever the music's bar, so its
	// pulse falls on every beat in three-four time too.
	double hostPhaseAt(double seconds) const;
	BeatCue cueAt(double seconds) const;

	// The beats from `from` to `to`, both included.
	std::vector<GridBeat> beatsBetween(double from, double to) const;
	// The tempo most of the track keeps: the median of its beats' tempi.
	double typicalBpm() const;
	int beatsPerBar() const { return beatsPerBar_; }

	BeatGrid shiftedBy(double seconds) const;
	// The same beats numbered so that the one nearest `seconds` starts a bar, all moved so that
	// it falls exactly there.
	BeatGrid withDownbeatAt(double seconds) const;

private:
	std::vector<double> beats_;
	long firstNumber_ = 0;  // the beat count of beats_.front()
	int beatsPerBar_ = kBeatsPerBar;
};

}  // namespace tools::audio
