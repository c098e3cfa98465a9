#include "tools/output/ClipJoin.h"

#include "tools/base/ChildProcess.h"
#include "tools/base/FileBeside.h"
#include "tools/base/QuotedInput.h"
#include "tools/base/RegularFile.h"
#include "tools/base/TextFile.h"
#include "tools/output/ClipProbe.h"
#include "tools/output/FfmpegRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tools {
namespace {

constexpr std::size_t kMaxDiagnostic = 2000;

// A line a child printed, short and with control characters escaped, to quote in a message.
std::string quoted(const std::string& line)
{
	return "'" + quotedInput(line) + "'";
}

std::string framesText(long first, long last)
{
	return first == last ? "frame " + std::to_string(first)
						 : "frames " + std::to_string(first) + " to " + std::to_string(last);
}

std::string rateText(double fps)
{
	char text[40];
	std::snprintf(text, sizeof text, "%g fps", fps);
	return text;
}

std::string shapeText(const Chunk& chunk)
{
	return chunk.codec + " " + std::to_string(chunk.width) + "x" + std::to_string(chunk.height) + ", "
		+ std::to_string(chunk.range.total) + " frames";
}

// Why `chunk` is not of the clip `head` is of; none when it is.
std::optional<std::string> otherClip(const Chunk& chunk, const Chunk& head)
{
	if (std::fabs(chunk.range.fps - head.range.fps) >= 1e-9) {
		return chunk.path + " is at " + rateText(chunk.range.fps) + " and " + head.path + " at "
			+ rateText(head.range.fps) + ": the chunks of one clip share its rate";
	}
	if (chunk.range.total != head.range.total || chunk.codec != head.codec || chunk.width != head.width
		|| chunk.height != head.height) {
		return chunk.path + " is not of the clip " + head.path + " is of (" + shapeText(chunk) + ", against "
			+ shapeText(head) + ")";
	}
	if (chunk.range.fingerprint != head.range.fingerprint) {
		return chunk.path + " was rendered with other settings than " + head.path + " (fingerprint "
			+ chunk.range.fingerprint + ", not " + head.range.fingerprint
			+ "): render every chunk with the same command line but for --range";
	}
	return std::nullopt;
}

// The last "frame=N" of ffmpeg's progress lines; none when there is none.
std::optional<long> framesDecoded(const std::string& progress)
{
	std::optional<long> frames;
	std::istringstream lines(progress);
	for (std::string line; std::getline(lines, line);) {
		long count = 0;
		int end = 0;
		if (std::sscanf(line.c_str(), "frame=%ld%n", &count, &end) == 1 && static_cast<std::size_t>(end) == line.size())
			frames = count;
	}
	return frames;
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
	std::string quotedPath = "file '";
	for (const char c : absolute)
		quotedPath += c == '\'' ? std::string("'\\''") : std::string(1, c);
	char duration[64];
	std::snprintf(duration, sizeof duration, "duration %.17g\n",
		static_cast<double>(chunk.range.frames()) / chunk.range.fps);
	return quotedPath + "'\n" + duration;
}

}  // namespace

bool checkJoinTools(std::string* error)
{
	return ffmpegInstalled("joining clips", error);
}

std::optional<Chunk> probeChunk(const std::string& path, std::string* error)
{
	Chunk chunk;
	chunk.path = path;
	chunk.extension = lowerExtension(path);
	const Container* container = containerFor(chunk.extension);
	if (!container || !container->joins) {
		*error = path + ": not a chunk's name: `emberlich render --range` writes chunks as " + joiningExtensionsText()
			+ " clips, and join reads them by those names";
		return std::nullopt;
	}
	// ffmpeg's list of chunks is read a line at a time: a name split over two lines cannot be in it.
	if (path.find_first_of("\n\r") != std::string::npos) {
		*error = quotedInput(path) + ": a chunk's name may not hold a line break; rename it";
		return std::nullopt;
	}
	if (!isRegularFile(path, "chunk", error))
		return std::nullopt;
	const std::optional<std::string> probed =
		runFfmpegProgram("ffprobe", ffprobeClipArguments(ffmpegInputName(path)), "joining clips", error);
	if (!probed) {
		*error = path + ": " + *error;
		return std::nullopt;
	}
	std::istringstream lines(*probed);
	std::string stream;
	std::string tag;
	std::getline(lines, stream);
	std::getline(lines, tag);
	char codec[64] = {};
	int end = 0;
	const std::optional<ClipRange> range = parseChunkTag(tag);
	if (std::sscanf(stream.c_str(), "%63[^,],%d,%d%n", codec, &chunk.width, &chunk.height, &end) != 3
		|| static_cast<std::size_t>(end) != stream.size() || !range) {
		*error = tag.rfind("emberlich frames ", 0) == 0
			? path + ": its tag " + quoted(tag) + " is not this emberlich's (made by another version?); render its range again"
			: path + ": not a chunk of `emberlich render --range` (no frame range and fingerprint in its tags)";
		return std::nullopt;
	}
	chunk.codec = codec;
	chunk.range = *range;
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
		if (const std::optional<std::string> why = otherClip(chunk, head)) {
			*error = *why;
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

bool checkChunkDecodes(const Chunk& chunk, std::string* error)
{
	const std::optional<FfmpegRun> run = runFfmpegTool("ffmpeg", ffmpegDecodeCheckArguments(ffmpegInputName(chunk.path)),
		"joining clips", error, KeepOutput::Tail);
	if (!run) {
		*error = chunk.path + ": " + *error;
		return false;
	}
	// At -v error ffmpeg is silent about a whole chunk.
	if (run->status != 0 || !run->errors.empty()) {
		*error = chunk.path + " is damaged: ffmpeg says " + quoted(lastLine(run->errors, kMaxDiagnostic))
			+ " decoding it; render its range again";
		return false;
	}
	const std::optional<long> frames = framesDecoded(run->output);
	if (frames != chunk.range.frames()) {
		*error = chunk.path + ": holds " + (frames ? std::to_string(*frames) : std::string("no")) + " frames, not the "
			+ std::to_string(chunk.range.frames()) + " of " + framesText(chunk.range.first, chunk.range.last)
			+ " (was its render stopped?)";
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
	const std::optional<FfmpegRun> run = runFfmpegTool("ffmpeg",
		ffmpegJoinArguments(output, listFile.partial(), clip.partial(), audio), "joining clips", error);
	if (!run)
		return false;
	if (const std::optional<std::string> failure = ffmpegRunFailure("ffmpeg", *run)) {
		*error = "cannot write " + output.path + ": " + *failure;
		return false;
	}
	return checkClipWhole(clip.partial(), output.path, chunks.front().range.total, "", error) && clip.publish(error);
}

}  // namespace tools
