#pragma once
// The beats of a track as one path through its onsets: of every way to step from beat to beat,
// the one whose beats land on the strongest onsets while each step stays near the tempo the
// curve gives there (dynamic programming over the whole track). A beat may come a little early
// or late, and the tempo may bend a few per cent a bar, so a small error in the tempo never
// adds up to drift and a song that speeds up is followed.

#include "tools/audio/TempoChoice.h"

#include <vector>

namespace tools::audio {

// How hard a step away from the curve's tempo is held back against a stronger onset.
constexpr double kBeatTightness = 100.0;

// Frames (at kOnsetFramesPerSecond) of the beats through `novelty`, rising; empty for no frames.
std::vector<long> beatPath(const std::vector<float>& novelty, const TempoCurve& curve, double tightness = kBeatTightness);


}  // namespace tools::audio
