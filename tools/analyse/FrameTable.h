#pragma once
// The analysis of a track frame by frame, as CSV for a spreadsheet or a script: at each frame's
// own time k / fps, as a render at that rate reads it, the level of every band, the Audio Level
// in effect, and where the frame falls in its beat and its bar.

#include "tools/audio/TrackOverview.h"

#include <string>

namespace tools::audio {

// A header row, then one row per frame a render makes (TrackReading::framesFor): seconds, bass,
// mid, treble, all, level, beat_phase, bar_phase. The phases are empty when the track has no
// beat grid.
std::string frameTable(const TrackOverview& overview, double fps);

}  // namespace tools::audio
