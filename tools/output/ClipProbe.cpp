/*
 * Runs ffmpeg's programs and turns what they print into one-line errors. runFfmpegProgram hands a
 * finished run to ffmpegRunFailure, which goes by the exit status and by the text. ffmpegReason
 * and ffmpegWriteFailed share linesOf and namesWriteFailure, so they agree on which lines tell of
 * a failed write. checkClipWhole looks at such text first and only then has ffprobe count the
 * frames.
 */
#include "tools/output/ClipProbe.h"

#include "tools/base/ChildProcess.h"
#include "tools/output/Ffmpeg.h"

#include <cstdio>
#include <memory>

namespace tools {
namespace {

constexpr std::size_t kMaxDiagnostic = 2000;
constexpr std::size_t kMaxReason = 200;

// What ffmpeg says when the file it writes took less than it was given, whatever its exit status.
const char* const kWriteFailures[] = { "av_interleaved_write_frame(): ", "Error writing trailer of ",
	"Error closing file " };

bool namesWriteFailure(const std::string& line)
{
	for (const char* failure : kWriteFailures) {
		if (line.find(failure) != std::string::npos)
			return true;
	}
	return false;
}

std::vector<std::string> linesOf(const std::string& text)
{
	std::vector<std::string> lines;
	std::size_t start = 0;
	while (start < text.size()) {
		// A carriage return ends a line too; the empty piece between the two characters of "\r\n"
		// is dropped below.
		const std::size_t end = text.find_first_of("\r\n", start);
		const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
		if (!line.empty())
			lines.push_back(line);
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
	return lines;
}

// The part after the line's last ": ", short and with control characters shown as '?'.
std::string causeIn(std::string line)
{
	const std::size_t colon = line.rfind(": ");
	// A line that ends in ": " has nothing after it to show, so it is kept whole.
	if (colon != std::string::npos && colon + 2 < line.size())
		line = line.substr(colon + 2);
	std::string shown;
	for (const char c : line.substr(0, kMaxReason))
		shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
	return shown;
}

}  // namespace

std::optional<std::string> runFfmpegProgram(const std::string& program, std::vector<std::string> arguments,
	const std::string& need, std::string* error)
{
	const std::optional<FfmpegRun> run = runFfmpegTool(program, std::move(arguments), need, error);
	if (!run)
		return std::nullopt;
	if (const std::optional<std::string> failure = ffmpegRunFailure(program, *run)) {
		*error = *failure;
		return std::nullopt;
	}
	return run->output;
}

std::optional<std::string> ffmpegRunFailure(const std::string& program, const FfmpegRun& run)
{
	if (run.status == 0 && !ffmpegWriteFailed(run.errors))
		return std::nullopt;
	const std::string reason = ffmpegReason(run.errors);
	return program + " failed: " + (reason.empty() ? lastLine(run.errors, kMaxDiagnostic) : reason);
}

std::string ffmpegReason(const std::string& said)
{
	const std::vector<std::string> lines = linesOf(said);
	// A write failure anywhere in the text wins over an earlier line about something else.
	for (const std::string& line : lines) {
		if (namesWriteFailure(line))
			return causeIn(line);
	}
	return lines.empty() ? "" : causeIn(lines.front());
}

bool ffmpegWriteFailed(const std::string& said)
{
	for (const std::string& line : linesOf(said)) {
		if (namesWriteFailure(line))
			return true;
	}
	return false;
}

bool checkClipWhole(const std::string& file, const std::string& path, long frames, const std::string& said,
	std::string* error)
{
	if (ffmpegWriteFailed(said)) {
		*error = "cannot write " + path + ": " + ffmpegReason(said);
		return false;
	}
	// No write failed, but ffmpeg may still have complained; this is used only if the frame count
	// turns out wrong.
	const std::string reason = ffmpegReason(said);
	std::string probeError;
	const std::optional<std::string> probed =
		runFfmpegProgram("ffprobe", ffprobeFrameCountArguments(file), "checking a clip", &probeError);
	// Stands for no count, from a failed probe or from output that does not start with a number.
	long found = -1;
	if (probed && std::sscanf(probed->c_str(), "%ld", &found) != 1)
		found = -1;
	if (found == frames)
		return true;
	// ffmpeg's own cause comes before ffprobe's finding. With no cause, 298 frames found where 300
	// were due reads "holds 298 frames of 300".
	if (!reason.empty())
		*error = "cannot write " + path + ": " + reason;
	else if (!probed)
		*error = "cannot write " + path + ": ffmpeg's clip does not read back (" + probeError + ")";
	else
		*error = "cannot write " + path + ": ffmpeg's clip holds " + (found < 0 ? "no" : std::to_string(found))
			+ " frames of " + std::to_string(frames);
	return false;
}

}  // namespace tools
