#pragma once
// Everything the tool tells ffmpeg, in one place: the command lines built from the containers'
// rows (Containers.h), for writing clips and for decoding tracks. Finding and running ffmpeg is
// FfmpegRun's job; feeding it frames is VideoPipe's; reading a track through it is TrackDecoder's.

#include "tools/base/ImageSize.h"
#include "tools/output/ClipSound.h"
#include "tools/output/Containers.h"
#include "tools/output/OutputPath.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// Frames first to last (counted from 0) of a clip of `total` frames at `fps`: what a range
// render writes as a chunk, and what the chunk's tag tells the join.
struct ClipRange {
	long first = 0;
	long last = 0;
	long total = 0;
	double fps = 30.0;
	// 16 hex digits of everything that decides the clip's pixels, alike in every chunk of one
	// render (see cli/ChunkFingerprint).
	std::string fingerprint;

	long frames() const { return last - first + 1; }
};

// The tag a chunk carries in its container's comment, e.g. "emberlich frames 0-7 of 24 at 30
// fingerprint 0123456789abcdef", and the range read back from one; none for any other text. No
// comma in it: ffprobe's CSV would quote it.
std::string chunkTag(const ClipRange& range);
std::optional<ClipRange> parseChunkTag(const std::string& text);

// False for GIF, which has no sound, and for anything that is not a clip.
bool clipTakesAudio(const OutputPath& output);

// A size the container's codec takes: the command line's to mend.
bool checkVideoSize(const OutputPath& output, ImageSize size, std::string* error);
// Everything that can be checked before rendering: ffmpeg and ffprobe present, a size the
// codec takes.
bool checkVideoOutput(const OutputPath& output, ImageSize size, std::string* error);

// ffmpeg's arguments (after the program name) for raw frames of `size` at `fps` into `file`,
// with the sound of `audio` when given and the container takes it. With `range`, a chunk:
// cut to join others (the container's chunk settings), tagged, and without sound.
std::vector<std::string> ffmpegArguments(const OutputPath& output, ImageSize size, double fps, const std::string& file,
	const ClipAudio* audio = nullptr, const ClipRange* range = nullptr);

// ffmpeg's arguments that join the chunks listed in `list` (a concat demuxer list) into `file`
// without re-encoding, with the sound of `audio` when given and the container takes it.
std::vector<std::string> ffmpegJoinArguments(const OutputPath& output, const std::string& list, const std::string& file,
	const ClipAudio* audio);

// ffprobe's arguments that print a clip's first video stream as "codec,width,height" and then
// its comment tag, a line each, reading only the headers.
std::vector<std::string> ffprobeClipArguments(const std::string& clip);

// ffprobe's arguments that count the packets of a clip's first video stream, one a frame, and
// print the count alone.
std::vector<std::string> ffprobeFrameCountArguments(const std::string& clip);

// ffmpeg's arguments that decode every frame of a clip's first video stream and throw them
// away: errors (and only errors) on its standard error, and its progress as "key=value" lines
// on its standard output, the last "frame=" the count of frames decoded.
std::vector<std::string> ffmpegDecodeCheckArguments(const std::string& clip);

// A file's name as ffmpeg and ffprobe must be given it to read that file, whatever it looks
// like: "pipe:0" or "http:x" alone would name one of their protocols instead.
std::string ffmpegInputName(const std::string& path);

// ffprobe's arguments that print a track's first audio stream's length in seconds on one line,
// then the whole file's, for a track's length without decoding it; nothing for the stream
// when it has no sound.
std::vector<std::string> ffprobeDurationArguments(const std::string& track);

// ffmpeg's arguments (after the program name) that decode any track it reads to 32-bit float
// samples at `sampleRate` on its standard output: mono, or interleaved `channels`.
std::vector<std::string> ffmpegDecodeArguments(const std::string& track, int sampleRate, int channels = 1);

}  // namespace tools
