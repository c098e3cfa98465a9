#pragma once
// A track's length as its file states it, read without decoding a sample (output/TrackDecoder):
// what a clip made from the track lasts, known in a moment even for a track of hours.

#include <optional>
#include <string>

namespace tools::audio {

// Seconds of the track's first audio stream (or of the whole file, when the stream does not
// say). None with an error naming the file: missing, not a file, no audio stream, the prober
// absent, or stopped by a stop signal.
std::optional<double> probeTrackSeconds(const std::string& path, std::string* error);

}  // namespace tools::audio
