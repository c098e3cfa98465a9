#pragma once
// A house groove's transients as a track's analysis hears them, made without a track.

#include "tools/audio/KickGrid.h"
#include "tools/base/Timing.h"

// Transients as the bass and treble bands hear a house groove at 120 bpm: a kick on every beat
// from `firstKick` (as strong as `kickOnOne` on the first beat of each bar, 1 on the others), a
// bass note at 0.4 of a kick on every offbeat, and, when `claps`, a clap on the second and fourth
// beats among hi-hats on the offbeats.
inline tools::audio::Strikes grooveStrikes(double firstKick, bool claps, double kickOnOne = 1.0)
{
	tools::audio::Strikes strikes;
	for (int beat = 0; beat < 24; ++beat) {
		const double at = firstKick + beat * 0.5;
		strikes.kicks.push_back({ at, beat % tools::kBeatsPerBar == 0 ? kickOnOne : 1.0 });
		strikes.kicks.push_back({ at + 0.25, 0.4 });
		if (claps && beat % 2 == 1)
			strikes.backbeats.push_back({ at, 1.0 });
		strikes.backbeats.push_back({ at + 0.25, 0.8 });
	}
	return strikes;
}
