#include "tools/audio/AudioDecode.h"

#include "tools/base/ChildProcess.h"
#include "tools/base/StopSignal.h"
#include "tools/output/Ffmpeg.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tools::audio {
namespace {

// Whatever ffmpeg says about a file it cannot read, kept short enough for one message.
constexpr std::size_t kMaxDiagnostic = 400;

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
	explicit SampleAssembler(const SampleSink& sink) : sink_(sink) {}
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
	const SampleSink& sink_;
	std::vector<char> pending_;
	std::vector<float> samples_;
};

}  // namespace

bool decodeAudio(const std::string& path, const SampleSink& sink, std::string* error, int channels)
{
	struct stat info {};
	if (stat(path.c_str(), &info) != 0)
		return *error = "cannot read audio file " + path + ": " + std::strerror(errno), false;
	if (!S_ISREG(info.st_mode))
		return *error = "audio file " + path + " is not a file", false;
	const std::string ffmpeg = findOnPath("ffmpeg");
	if (ffmpeg.empty()) {
		*error = missingFfmpegMessage("--audio needs ffmpeg to decode " + path);
		return false;
	}
	std::vector<std::string> arguments = ffmpegDecodeArguments(path, kAnalysisSampleRate, channels);
	arguments.insert(arguments.begin(), ffmpeg);
	const std::unique_ptr<ChildProcess> child =
		ChildProcess::start(std::move(arguments), ChildPipes{ false, true, true }, error);
	if (!child)
		return false;

	SampleAssembler samples(sink);
	const std::string diagnostic = child->readAll(
		[&samples](const char* bytes, std::size_t count) { samples.add(bytes, count); }, 64 * kMaxDiagnostic, stopAsked);
	// A long track takes minutes; a stop asked for ends the decoding, and ffmpeg with it.
	if (stopAsked()) {
		child->stop(SIGKILL);
		child->wait();
		*error = std::string("stopped by ") + stopSignalName(stopSignal()) + " while reading " + path;
		return false;
	}
	const int status = child->wait();
	if (status != 0 && saysNoAudioStream(diagnostic)) {
		*error = path + " holds no audio stream";
		return false;
	}
	if (status != 0) {
		const std::string said = lastLine(diagnostic, kMaxDiagnostic);
		*error = "ffmpeg cannot decode " + path + (said.empty() ? "" : ": " + said);
		return false;
	}
	return true;
}

}  // namespace tools::audio
