#pragma once
// ffmpeg's programs run for an answer, and the check that a clip ffmpeg wrote is whole before it
// takes the place of anything: ffmpeg ends with status 0 when only its trailer failed (a full
// disk at the end of a .webm or .gif), and an .mp4 that lost its index reads as nothing at all.

#include "tools/output/FfmpegRun.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// Runs ffmpeg or ffprobe (`program`) with `arguments`: its standard output, or none with an
// error, for a missing program naming what needed it (`need`, e.g. "joining clips"), for one
// that failed its last line.
std::optional<std::string> runFfmpegProgram(const std::string& program, std::vector<std::string> arguments,
	const std::string& need, std::string* error);

// Why a run of `program` (ffmpeg or ffprobe) failed, in one line: "ffmpeg failed: " and the
// cause it gave (ffmpegReason), else the last line it said. A failed write of its file fails the
// run whatever its exit status says. None for a run that succeeded.
std::optional<std::string> ffmpegRunFailure(const std::string& program, const FfmpegRun& run);

// The cause in what ffmpeg said when it failed, for one of our messages: "No space left on
// device" from "Error writing trailer of FILE: No space left on device". A line about writing
// the file says it, else the first line; the later ones repeat it or say that the conversion
// failed. Empty when it said nothing.
std::string ffmpegReason(const std::string& said);

// ffmpeg said that writing its file failed, which it may say and still end with status 0.
bool ffmpegWriteFailed(const std::string& said);

// True when ffmpeg said no write of `file` failed (`said`: what it said while writing it) and
// `file`, which is to become `path`, reads back with all `frames` frames in its video stream.
// False with "cannot write PATH: ..." naming what is wrong: the cause ffmpeg gave when it gave
// one, otherwise what ffprobe found.
bool checkClipWhole(const std::string& file, const std::string& path, long frames, const std::string& said,
	std::string* error);

}  // namespace tools
