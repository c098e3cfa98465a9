#include "tools/output/TrackDecoder.h"

#include "tools/base/StopSignal.h"
#include "tools/output/Ffmpeg.h"
#include "tools/output/FfmpegRun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tools {
namespace {

// Whatever ffmpeg says about a file it cannot read, kept short enough for one message.
constexpr std::size_t kMaxDiagnostic = 400;
// ffprobe's answer is two short lines.
constexpr std::size_t kMaxAnswer = 4096;

// What ffmpeg says of a file with no sound to decode (a silent video, a picture), in its two
// wordings: with -vn and nothing left, and with a map that matches nothing.
bool saysNoAudioStream(const std::string& diagnostic)
{
	return diagnostic.find("does not contain any stream") != std::string::npos
		|| diagnostic.find("matches no streams") != std::string::npos;
}

// Whole samples from the decoder's bytes as they come; a sample split across reads waits for
// the rest.
class SampleAssembler {
public:
	explicit SampleAssembler(const TrackSampleSink& sink) : sink_(sink) {}
	void add(const char* bytes, std::size_t count)
	{
		pending_.insert(pending_.end(), bytes, bytes + count);
		const std::size_t whole = pending_.size() / sizeof(float);
		if (whole == 0)
			return;
		samples_.resize(whole);
		std::memcpy(samples_.data(), pending_.data(), whole * sizeof(float));
		pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(whole * sizeof(float)));
		sink_(samples_.data(), whole);
	}

private:
	const TrackSampleSink& sink_;
	std::vector<char> pending_;
	std::vector<float> samples_;
};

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

std::string stoppedMessage(const std::string& path)
{
	return std::string("stopped by ") + stopSignalName(stopSignal()) + " while reading " + path;
}

}  // namespace

bool decodeTrackSamples(const std::string& path, int sampleRate, int channels, const TrackSampleSink& sink,
	std::string* error)
{
	SampleAssembler samples(sink);
	// A long track takes minutes; a stop asked for ends the decoding, and ffmpeg with it.
	const std::optional<FfmpegRun> run = runFfmpegStreaming("ffmpeg", ffmpegDecodeArguments(path, sampleRate, channels),
		"reading the track " + path, [&samples](const char* bytes, std::size_t count) { samples.add(bytes, count); },
		64 * kMaxDiagnostic, error);
	if (!run) {
		if (stopAsked())
			*error = stoppedMessage(path);
		return false;
	}
	if (run->status != 0) {
		*error = trackDecodeFailure(path, run->errors);
		return false;
	}
	return true;
}

std::string trackDecodeFailure(const std::string& path, const std::string& said)
{
	if (saysNoAudioStream(said))
		return path + " holds no audio stream";
	const std::string line = lastLine(said, kMaxDiagnostic);
	return "ffmpeg cannot decode " + path + (line.empty() ? "" : ": " + line);
}

std::optional<double> probeTrackStatedSeconds(const std::string& path, std::string* error)
{
	const std::optional<FfmpegRun> run = runFfmpegTool("ffprobe", ffprobeDurationArguments(path),
		"reading the length of " + path, error, KeepOutput::Head, kMaxAnswer);
	if (!run) {
		if (stopAsked())
			*error = stoppedMessage(path);
		return std::nullopt;
	}
	if (run->status != 0) {
		const std::string said = lastLine(run->errors, kMaxDiagnostic);
		return *error = "ffprobe cannot read " + path + (said.empty() ? "" : ": " + said), std::nullopt;
	}
	return trackSecondsInAnswer(path, run->output, error);
}

std::optional<double> trackSecondsInAnswer(const std::string& path, const std::string& answer, std::string* error)
{
	// The stream's line comes first; a file with no audio stream prints only the file's.
	const std::size_t lines = static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '\n'));
	if (lines < 2)
		return *error = path + " holds no audio stream", std::nullopt;
	const std::optional<double> seconds = firstSeconds(answer);
	if (!seconds)
		return *error = "ffprobe cannot tell the length of " + path, std::nullopt;
	return seconds;
}

}  // namespace tools
