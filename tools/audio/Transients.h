#pragma once
// Where one band of a track jumps in power: the strike of a kick drum in the bass, of a clap or
// a snare in the treble. A beat tracker hears every kind of onset alike; these say which
// instrument struck and how hard, which is what places a grid's beats and bars.

#include "tools/audio/Loudness.h"

#include <vector>

namespace tools::audio {

struct Transient {
	double seconds = 0.0;   // where the power starts to rise, from the start of the track
	double strength = 0.0;  // the rise in mean square: the band's power just after less just before
};

// Every transient of the band `meter` measured, rising in time, none closer than
// kTransientSpacing to a stronger one; the faintest (below kFaintestTransient of the strongest) are
// left out.
// `delaySeconds` is what the meter's band filter delays them by (bandDelaySeconds), taken back.
std::vector<Transient> findTransients(const LoudnessMeter& meter, double delaySeconds);
constexpr double kTransientSpacing = 0.05;  // seconds: a sixteenth note at 300 bpm
constexpr double kFaintestTransient = 0.05;

// The strength that counts as a full strike: near the top of the track's own transients, so a
// single accident does not set it.
double fullStrike(const std::vector<Transient>& transients);

}  // namespace tools::audio
