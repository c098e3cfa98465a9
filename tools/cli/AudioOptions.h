#pragma once
// The options that name a track and say how it is read, defined in one block for every command
// that takes them.

#include "tools/audio/AudioOptions.h"
#include "tools/cli/CommandLine.h"

namespace tools::audio {

// Adds --audio, --audio-map, --beat-map and the options of defineTrackOptions to `app`; the
// others need --audio.
void defineAudioOptions(CLI::App* app, AudioOptions* options);
// Adds --audio-gain and --audio-band: what drives Audio Level, from a track or a live input.
void defineLevelOptions(CLI::App* app, AudioOptions* options);
// Adds the options of defineLevelOptions, --bpm-range, --first-beat and --beat-offset: how a track is
// read, also for a command that names its track otherwise.
void defineTrackOptions(CLI::App* app, AudioOptions* options);

}  // namespace tools::audio
