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
	ClipRange range;    // from the chunk's tag
	std::string codec;  // its video stream's, e.g. "h264"
	int width = 0;
	int height = 0;
	long frames = 0;    // as counted in the file
};

// What ffprobe finds in `path`. None with an error naming the file, also when it is no chunk of
// a range render or holds other than its tag's frame count.
std::optional<Chunk> probeChunk(const std::string& path, std::string* error);

// Puts the chunks in frame order and checks that together they are one clip: every frame from
// 0 to the last once (no gap, no overlap), one codec, size, rate and length. False with an error
// naming the chunks and the frames at fault.
bool orderChunks(std::vector<Chunk>* chunks, std::string* error);

// Joins ordered chunks into `output` (written beside its name and renamed into place), with the
// sound of `audio` when given. False with an error.
bool joinChunks(const std::vector<Chunk>& chunks, const OutputPath& output, const ClipAudio* audio, std::string* error);

}  // namespace tools
