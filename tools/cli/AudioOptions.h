#pragma once
// The rows that name a track and say how it is read, made once for every command that takes
// them. Each of the rows that say how a track is read needs what names the track, `needs`:
// --audio for render and view; nothing for analyse, whose track is its argument.

#include "tools/audio/AudioOptions.h"
#include "tools/cli/OptionRows.h"

namespace tools::audio {

// --audio FILE; `help` is the command's sentence about what the track does.
OptionRow trackRow(std::string* file, const std::string& help);
// --audio-gain and --audio-band: what drives Audio Level, from a track or a live input.
OptionRows levelRows(AudioOptions* options, const std::vector<Relation>& needs);
// --bpm-range, --first-beat and --beat-offset: where the track's beat grid falls.
OptionRows gridRows(AudioOptions* options, const std::vector<Relation>& needs);
// --audio-map and --beat-map: parameters the track drives besides Audio Level.
OptionRows mapRows(AudioOptions* options, const std::vector<Relation>& needs);
// What a row that reads the track needs in a command that takes --audio.
const std::vector<Relation>& needsTrack();
// --audio with `trackHelp`, and every row above, needing it: as render takes a track.
OptionRows audioRows(AudioOptions* options, const std::string& trackHelp);

}  // namespace tools::audio
