#include "tools/output/ClipJoin.h"

#include "tools/base/ChildProcess.h"
#include "tools/base/FileBeside.h"
#include "tools/base/TextFile.h"
#include "tools/output/ClipProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tools {
namespace {

std::string framesText(long first, long last)
{
	return first == last ? "frame " + std::to_string(first)
						 : "frames " + std::to_string(first) + " to " + std::to_string(last);
}

// A chunk's lines in the concat demuxer's list: its path, quoted as the list wants and absolute
// so the list can live anywhere, and its exact length. Without the length the demuxer takes the
// container's, which an H.264 chunk's edit list makes a few ticks longer, and each chunk after
// the first would start that much late.
std::string listLines(const Chunk& chunk)
{
	const std::string& path = chunk.path;
	std::string absolute = path;
	if (path.empty() || path.front() != '/') {
		char* here = realpath(".", nullptr);
		absolute = std::string(here ? here : ".") + "/" + path;
		std::free(here);
	}
	std::string quoted = "file '";
	for (const char c : absolute)
		quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
	char duration[64];
	std::snprintf(duration, sizeof duration, "duration %.17g\n", static_cast<double>(chunk.frames) / chunk.range.fps);
	return quoted + "'\n" + duration;
}

}  // namespace

std::optional<Chunk> probeChunk(const std::string& path, std::string* error)
{
	const std::optional<std::string> probed = runFfmpegProgram("ffprobe", ffprobeClipArguments(path), "joining clips", error);
	if (!probed) {
		*error = path + ": " + *error;
		return std::nullopt;
	}
	std::istringstream lines(*probed);
	std::string stream;
	std::string tag;
	std::getline(lines, stream);
	std::getline(lines, tag);
	Chunk chunk;
	chunk.path = path;
	char codec[64] = {};
	const std::optional<ClipRange> range = parseChunkTag(tag);
	if (std::sscanf(stream.c_str(), "%63[^,],%d,%d,%ld", codec, &chunk.width, &chunk.height, &chunk.frames) != 4
		|| !range) {
		*error = path + ": not a chunk of `emberlich render --range` (no frame range in its tags)";
		return std::nullopt;
	}
	chunk.codec = codec;
	chunk.range = *range;
	if (chunk.frames != range->frames()) {
		*error = path + ": holds " + std::to_string(chunk.frames) + " frames, not the " + std::to_string(range->frames())
			+ " of " + framesText(range->first, range->last) + " (was its render stopped?)";
		return std::nullopt;
	}
	return chunk;
}

bool orderChunks(std::vector<Chunk>* chunks, std::string* error)
{
	if (chunks->empty()) {
		*error = "no chunks to join";
		return false;
	}
	std::sort(chunks->begin(), chunks->end(),
		[](const Chunk& a, const Chunk& b) { return a.range.first < b.range.first; });
	const Chunk& head = chunks->front();
	long next = 0;  // the first frame not yet covered
	for (const Chunk& chunk : *chunks) {
		const bool sameClip = chunk.range.total == head.range.total && std::fabs(chunk.range.fps - head.range.fps) < 1e-9;
		if (!sameClip || chunk.codec != head.codec || chunk.width != head.width || chunk.height != head.height) {
			*error = chunk.path + " is not of the clip " + head.path + " is of (" + chunk.codec + " "
				+ std::to_string(chunk.width) + "x" + std::to_string(chunk.height) + ", " + std::to_string(chunk.range.total)
				+ " frames, against " + head.codec + " " + std::to_string(head.width) + "x" + std::to_string(head.height)
				+ ", " + std::to_string(head.range.total) + " frames)";
			return false;
		}
		if (chunk.range.first > next) {
			*error = framesText(next, chunk.range.first - 1) + " of " + std::to_string(head.range.total)
				+ " are in no chunk (before " + chunk.path + ")";
			return false;
		}
		if (chunk.range.first < next) {
			*error = chunk.path + " overlaps the chunk before it: " + framesText(chunk.range.first, next - 1)
				+ " are in both";
			return false;
		}
		next = chunk.range.last + 1;
	}
	if (next < head.range.total) {
		*error = framesText(next, head.range.total - 1) + " of " + std::to_string(head.range.total) + " are in no chunk";
		return false;
	}
	return true;
}

bool joinChunks(const std::vector<Chunk>& chunks, const OutputPath& output, const ClipAudio* audio, std::string* error)
{
	std::string list;
	for (const Chunk& chunk : chunks)
		list += listLines(chunk);
	// The list is never published: it lives beside the clip while ffmpeg reads it.
	FileBeside listFile(output.path, "txt");
	if (!writeTextBeside(listFile, list, error))
		return false;
	FileBeside clip(output.path, output.extension);
	if (!runFfmpegProgram("ffmpeg", ffmpegJoinArguments(output, listFile.partial(), clip.partial(), audio),
			"joining clips", error)) {
		*error = "cannot write " + output.path + ": " + *error;
		return false;
	}
	return checkClipWhole(clip.partial(), output.path, chunks.front().range.total, "", error) && clip.publish(error);
}

}  // namespace tools
