#pragma once
// Chunks written by range renders (`emberlich render --range`), joined in frame order into one
// clip by ffmpeg's concat demuxer without re-encoding, with the track's sound muxed once over the
// whole, so there is no seam in it.

#include "tools/output/Ffmpeg.h"
#include "tools/output/OutputPath.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

struct Chunk {
	std::string path;
	std::string extension;  // lower case, e.g. "mp4"
	ClipRange range;        // from the chunk's tag
	std::string codec;      // its video stream's, e.g. "h264"
	int width = 0;
	int height = 0;
};

// The programs a join runs are installed; false with an error that says how to install them.
bool checkJoinTools(std::string* error);

// What ffprobe finds in the headers of `path`. The name is opened and looked at first: what is
// not a regular file (a FIFO, a folder, a device) is refused before ffprobe starts. None with an
// error naming the file, also when its name or its tag is not a range render's chunk's.
std::optional<Chunk> probeChunk(const std::string& path, std::string* error);

// Puts the chunks in frame order and checks that together they are one clip: every frame from
// 0 to the last once (no gap, no overlap), one rate, length, codec and size, and one
// fingerprint, so one render's settings. False with an error naming the chunks at fault.
bool orderChunks(std::vector<Chunk>* chunks, std::string* error);

// Decodes every frame of the chunk once. False with an error naming it when ffmpeg reports any
// error or the chunk holds other than its tag's frame count: a damaged or cut chunk.
bool checkChunkDecodes(const Chunk& chunk, std::string* error);

// Joins ordered chunks into `output` (written beside its name and renamed into place), with the
// sound of `audio` when given. False with an error.
//
// Each of these runs ffprobe or ffmpeg and ends it early once a stop signal was caught
// (base/StopSignal): false then, and the caller reports the stop.
bool joinChunks(const std::vector<Chunk>& chunks, const OutputPath& output, const ClipAudio* audio, std::string* error);

}  // namespace tools
