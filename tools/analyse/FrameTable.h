#pragma once
// The analysis of a track frame by frame, as CSV for a spreadsheet or a script: at each frame's
// own time k / fps, as a render at that rate reads it, the level of every band, the Audio Level
// in effect, where the frame falls in its beat and its bar, the tempo there and how sure the
// tracker is of its beats around it.

#include "tools/audio/TrackOverview.h"

#include <string>

namespace tools::audio {

// A header row, then one row per frame a render makes (TrackReading::framesFor): seconds, bass,
// mid, treble, all, level, beat_phase, bar_phase, bpm (the grid's, of the beat the frame falls
// in) and confidence (the tracker's around the frame, 0 to 1).
std::string frameTable(const TrackOverview& overview, double fps);

}  // namespace tools::audio
