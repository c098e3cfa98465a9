#pragma once
// The options that name a track and say how it is read, defined in one block for every command
// that takes them.

#include "tools/audio/AudioOptions.h"
#include "tools/cli/CommandLine.h"

namespace tools::audio {

// Adds --audio, --audio-map, --beat-map and the options of defineTrackOptions to `app`; the
// others need --audio.
void defineAudioOptions(CLI::App* app, AudioOptions* options);
// Adds --audio-gain, --audio-band, --bpm-range, --first-beat and --beat-offset: how a track is
// read, also for a command that names its track otherwise.
void defineTrackOptions(CLI::App* app, AudioOptions* options);

}  // namespace tools::audio
