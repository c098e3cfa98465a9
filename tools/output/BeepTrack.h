#pragma once
// A generated track of low beeps a second apart, as long as asked: what the bench feeds the
// commands that read a track, to measure what hours of sound cost them.

#include <string>

namespace tools {

// Writes `seconds` of beeps into `path` (FLAC, so a track of hours stays small). False with an
// error when ffmpeg is missing or fails.
bool writeBeepTrack(const std::string& path, double seconds, std::string* error);

}  // namespace tools
