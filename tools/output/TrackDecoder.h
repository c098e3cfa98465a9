#pragma once
// A track read through ffmpeg, so every format it reads (WAV, FLAC, Ogg, MP3, the sound of a
// video, ...) works without linking a decoder: its length as its file states it, read by
// ffprobe in a moment even for a track of hours, and its samples decoded as they come.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tools {

// Receives decoded samples in order, in pieces of any length.
using TrackSampleSink = std::function<void(const float* samples, std::size_t count)>;

// Streams every sample of the track's sound into `sink`, resampled to `sampleRate`, mixed to
// `channels` and interleaved. False with an error naming the file: not decodable, no audio
// stream, ffmpeg absent, or a stop signal caught (base/StopSignal), which ends ffmpeg too.
bool decodeTrackSamples(const std::string& path, int sampleRate, int channels, const TrackSampleSink& sink,
	std::string* error);

// Seconds of the track's first audio stream (or of the whole file, when the stream does not
// say), without decoding a sample. None with an error naming the file: unreadable, no audio
// stream, ffprobe absent, or a stop signal caught.
std::optional<double> probeTrackStatedSeconds(const std::string& path, std::string* error);

// The one-line error for a decoding of `path` that failed after ffmpeg said `said`.
std::string trackDecodeFailure(const std::string& path, const std::string& said);

// The length in ffprobe's `answer` for `path` (the stream's line, then the file's). None with
// an error when the answer has no stream's line or no length in it.
std::optional<double> trackSecondsInAnswer(const std::string& path, const std::string& answer, std::string* error);

}  // namespace tools
