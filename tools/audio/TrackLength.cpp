#include "tools/audio/TrackLength.h"

#include "tools/base/ChildProcess.h"
#include "tools/base/StopSignal.h"
#include "tools/output/Ffmpeg.h"
#include "tools/output/FfmpegRun.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace tools::audio {
namespace {

constexpr std::size_t kMaxAnswer = 4096;
constexpr std::size_t kMaxDiagnostic = 400;

// The first line of `text` that is a length in seconds; none when no line is.
std::optional<double> firstSeconds(const std::string& text)
{
	std::size_t start = 0;
	while (start < text.size()) {
		std::size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		const std::string line = text.substr(start, end - start);
		char* parsed = nullptr;
		const double seconds = std::strtod(line.c_str(), &parsed);
		if (!line.empty() && parsed && (*parsed == '\0' || *parsed == '\r') && std::isfinite(seconds) && seconds >= 0.0)
			return seconds;
		start = end + 1;
	}
	return std::nullopt;
}

}  // namespace

std::optional<double> probeTrackSeconds(const std::string& path, std::string* error)
{
	struct stat info {};
	if (stat(path.c_str(), &info) != 0)
		return *error = "cannot read audio file " + path + ": " + std::strerror(errno), std::nullopt;
	if (!S_ISREG(info.st_mode))
		return *error = "audio file " + path + " is not a file", std::nullopt;
	const std::optional<FfmpegRun> run = runFfmpegTool("ffprobe", ffprobeDurationArguments(path),
		"reading the length of " + path, error, KeepOutput::Head, kMaxAnswer);
	if (!run) {
		if (stopAsked())
			*error = std::string("stopped by ") + stopSignalName(stopSignal()) + " while reading " + path;
		return std::nullopt;
	}
	if (run->status != 0) {
		const std::string said = lastLine(run->errors, kMaxDiagnostic);
		return *error = "ffprobe cannot read " + path + (said.empty() ? "" : ": " + said), std::nullopt;
	}
	const std::string& answer = run->output;
	// The stream's line comes first; a file with no audio stream prints only the file's.
	const std::size_t lines = static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '\n'));
	if (lines < 2)
		return *error = path + " holds no audio stream", std::nullopt;
	const std::optional<double> seconds = firstSeconds(answer);
	if (!seconds)
		return *error = "ffprobe cannot tell the length of " + path, std::nullopt;
	return seconds;
}

}  // namespace tools::audio
