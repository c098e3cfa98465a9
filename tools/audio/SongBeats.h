#pragma once
// The beats and bars of a whole track, from its onset strength: the tempo from its tempogram,
// the beats as one path over the onsets, each moved onto its onset's peak (or its kick), and the
// bars where the bass, the harmony and the backbeat put them. There is always a grid; how much
// to trust it is a number of its own.

#include "tools/audio/BeatGrid.h"
#include "tools/audio/OnsetStrength.h"
#include "tools/audio/TempoChoice.h"
#include "tools/audio/Transients.h"

#include <optional>
#include <vector>

namespace tools::audio {

struct BeatOptions {
	TempoRange tempos;
	int beatsPerBar = kBeatsPerBar;
	std::optional<double> bpm;  // given: beats exactly this far apart, placed on the onsets
};

struct SongBeats {
	BeatGrid grid = BeatGrid::steady(0.5, 0.0);
	TempoCurve curve;  // the tempogram's tempo through the track
	std::size_t beatsTracked = 0;  // placed on the onsets; a given tempo's grid keeps only its step
	// How much more onset strength the beats carry than the strongest of the places between them
	// where a grid on the wrong phase or level would beat (a quarter, a third, a half, two
	// thirds, three quarters of the way): 1 at best, near 0 or below for a grid that does not hold.
	double confidence = 0.0;
	// The same, over the few seconds around each second of the track, from 0.
	std::vector<float> localConfidence;
	// The music's tempo when the range holds none of its levels.
	std::optional<double> bpmLeftOut;

	// The confidence around `seconds`; 0 outside the track.
	double confidenceAt(double seconds) const;
};

// Beats strong enough to move a beat onto them: the kicks of the bass band.
SongBeats trackSongBeats(const std::vector<OnsetFrame>& frames, const std::vector<Transient>& kicks,
	const BeatOptions& options);

// The onset strength the tempo and the beats are read from, at kOnsetFramesPerSecond: the bands'
// rises, less their local mean, in units of their spread.
std::vector<float> beatNovelty(const std::vector<OnsetFrame>& frames);
// The same of the low bands alone.
std::vector<float> lowNovelty(const std::vector<OnsetFrame>& frames);

// SongBeats::confidence of `beats` (seconds): 1 - (the strongest off-beat place's onset
// strength) / (the beats'), from -1 to 1.
double beatContrast(const std::vector<float>& novelty, const std::vector<double>& beats);

}  // namespace tools::audio
