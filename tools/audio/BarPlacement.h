#pragma once
// Which beats start the bars: where the kick drum and the bass land, where the harmony changes,
// and which beats the backbeat (snare or clap on two and four) leaves free.

#include "tools/audio/OnsetStrength.h"

#include <vector>

namespace tools::audio {

// Where in its bar of `beatsPerBar` the first of `beats` (seconds, rising) falls: 0 when it
// starts a bar. `kicks` are the strong kick drums heard (seconds, rising).
int firstBeatInBar(const std::vector<double>& beats, const std::vector<OnsetFrame>& frames, int beatsPerBar,
	const std::vector<double>& kicks);

}  // namespace tools::audio
