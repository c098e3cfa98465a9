#pragma once
// The beats of a track as CSV, for a script that scores a beat tracker or cuts to the beat: one
// row per beat with its time and whether it starts a bar.

#include "tools/audio/TrackOverview.h"

#include <string>
#include <vector>

namespace tools::audio {

// A header row "seconds,downbeat", then one row per beat in the order given: its time to four
// places and 1 on a downbeat, 0 on any other beat.
std::string beatList(const std::vector<GridBeat>& beats);

}  // namespace tools::audio
