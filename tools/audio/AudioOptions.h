#pragma once
// How a track is read and what it drives, as a command line gives it.

#include "tools/audio/AudioBand.h"
#include "tools/audio/ParamMaps.h"
#include "tools/audio/TempoChoice.h"
#include "tools/base/Timing.h"

#include <optional>
#include <string>
#include <vector>

namespace tools::audio {

struct AudioOptions {
	std::string file;        // the track; empty: no audio
	double gain = 1.0;       // scales Audio Level before it is held to 0..1
	AudioBand band = AudioBand::Bass;
	double beatOffset = 0.0; // seconds the beat grid moves later
	TempoRange tempos;       // the tempos the tracked grid may take
	int beatsPerBar = kBeatsPerBar;  // 4, or 3 for three-four time
	std::optional<double> firstBeat;  // seconds: a downbeat given by hand, over the tracked one
	std::vector<ParamMapText> maps;  // --audio-map and --beat-map, in the order given
};

}  // namespace tools::audio
