#pragma once
// ffmpeg and ffprobe found and run: the one place that looks for them, says how to install them
// when they are missing, and runs them to their end. A stop signal ends the run and the child
// with it, so no ffmpeg is left behind for init to adopt; what it prints is bounded, so a hostile
// file cannot make it cost memory without end.

#include "tools/base/ChildProcess.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// The full path of `program` ("ffmpeg" or "ffprobe") on $PATH. Empty when it is missing, with
// an error that says what needed it (`need`, e.g. "joining clips") and how to install it.
std::string findFfmpegTool(const std::string& program, const std::string& need, std::string* error);

// Both ffmpeg and ffprobe are installed; false with findFfmpegTool's error for the first missing.
bool ffmpegInstalled(const std::string& need, std::string* error);

// The words the commands' help uses for the program, so that no help types its name:
// "anything ffmpeg decodes", "through ffmpeg", and the sentence on installing it.
std::string readableTracksText();
std::string throughEncoderText();
std::string videoNeedsText();

// Which end of a long standard output is kept: the head for an answer, the tail for the last
// of a progress report.
enum class KeepOutput { Head, Tail };

struct FfmpegRun {
	int status = 0;       // its exit status, or 128 plus the signal that ended it
	std::string output;   // at most `maxOutput` bytes of its standard output
	std::string errors;   // the start of what it said on its standard error
};

// Runs `program` ("ffmpeg" or "ffprobe") with `arguments` to its end. None with an error when
// it is missing (naming `need`, e.g. "joining clips"), cannot start, or a stop signal came.
std::optional<FfmpegRun> runFfmpegTool(const std::string& program, std::vector<std::string> arguments,
	const std::string& need, std::string* error, KeepOutput keep = KeepOutput::Head,
	std::size_t maxOutput = std::size_t(1) << 20);

// As runFfmpegTool, with its standard output handed to `sink` as it comes instead of kept, for
// output too long to hold (a decoded track). At most `maxErrors` bytes of its errors are kept.
std::optional<FfmpegRun> runFfmpegStreaming(const std::string& program, std::vector<std::string> arguments,
	const std::string& need, const ChildProcess::OutputSink& sink, std::size_t maxErrors, std::string* error);

}  // namespace tools
