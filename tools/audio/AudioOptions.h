#pragma once
// The render command's audio options, defined in one block so the command line stays one list.

#include "tools/CommandLine.h"
#include "tools/audio/AudioBand.h"
#include "tools/audio/KickGrid.h"
#include "tools/audio/ParamMaps.h"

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
	std::optional<double> firstBeat;  // seconds: a downbeat given by hand, over the tracked one
	bool framesGiven = false;  // --frames was on the command line: it wins over the track's length
	std::vector<ParamMapText> maps;  // --audio-map and --beat-map, in the order given
};

// Adds --audio, --audio-map, --beat-map and the options of defineTrackOptions to `app`; the
// others need --audio.
void defineAudioOptions(CLI::App* app, AudioOptions* options);
// Adds --audio-gain, --audio-band, --bpm-range, --first-beat and --beat-offset: how a track is
// read, also for a command that names its track otherwise.
void defineTrackOptions(CLI::App* app, AudioOptions* options);

}  // namespace tools::audio
