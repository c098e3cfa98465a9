#pragma once
// A track decoded to float samples by the video tools (output/TrackDecoder), so every format they
// read (WAV, FLAC, Ogg, MP3, the sound of a video, ...) works without linking a decoder.

#include <cstddef>
#include <functional>
#include <string>

namespace tools::audio {

// Every analysis runs at this rate; the decoder resamples whatever the file holds.
constexpr int kAnalysisSampleRate = 44100;

// Receives the samples in order, in pieces of any length.
using SampleSink = std::function<void(const float* samples, std::size_t count)>;

// Streams the whole track, mixed to mono at kAnalysisSampleRate, into `sink`. False with an
// error naming the file: missing, unreadable, not audio, or the decoder absent. With `channels`
// of 2, the samples come as interleaved stereo, for playing rather than analysis. A stop signal
// (StopSignal) ends it early, false with an error that says so.
bool decodeAudio(const std::string& path, const SampleSink& sink, std::string* error, int channels = 1);

}  // namespace tools::audio
