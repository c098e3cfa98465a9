#pragma once
// ffmpeg or ffprobe run to its end for what it prints. A stop signal ends the run and the child
// with it, so no ffprobe is left behind for init to adopt; what it prints is bounded, so a hostile
// file cannot make it cost memory without end.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// Which end of a long standard output is kept: the head for an answer, the tail for the last
// of a progress report.
enum class KeepOutput { Head, Tail };

struct FfmpegRun {
	int status = 0;       // its exit status, or 128 plus the signal that ended it
	std::string output;   // at most `maxOutput` bytes of its standard output
	std::string errors;   // the start of what it said on its standard error, at most 2000 bytes
};

// Runs `program` ("ffmpeg" or "ffprobe") with `arguments` to its end. None with an error when
// it is missing (naming `need`, e.g. "joining clips"), cannot start, or a stop signal came.
std::optional<FfmpegRun> runFfmpegTool(const std::string& program, std::vector<std::string> arguments,
	const std::string& need, std::string* error, KeepOutput keep = KeepOutput::Head,
	std::size_t maxOutput = std::size_t(1) << 20);

}  // namespace tools
