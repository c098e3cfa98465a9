#include "tools/audio/AudioDecode.h"

#include "tools/base/ChildProcess.h"
#include "tools/output/Ffmpeg.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tools::audio {
namespace {

// Whatever ffmpeg says about a file it cannot read, kept short enough for one message.
constexpr std::size_t kMaxDiagnostic = 400;

std::string lastLine(std::string text)
{
	while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
		text.pop_back();
	const std::size_t newline = text.rfind('\n');
	if (newline != std::string::npos)
		text = text.substr(newline + 1);
	return text.size() > kMaxDiagnostic ? text.substr(0, kMaxDiagnostic) : text;
}

// Hands the decoder's samples to `sink` as they come and keeps what it says on its standard
// error. Both pipes are drained together: ffmpeg blocks on whichever one fills.
std::string drainDecoder(const ChildProcess& child, const SampleSink& sink)
{
	std::string diagnostic;
	std::vector<char> bytes(1 << 16);
	std::vector<float> samples;
	std::size_t pending = 0;  // bytes of a sample split across reads, kept at the front
	bool outOpen = true;
	bool errOpen = true;
	while (outOpen || errOpen) {
		pollfd ends[2] = { { outOpen ? child.output() : -1, POLLIN, 0 }, { errOpen ? child.errors() : -1, POLLIN, 0 } };
		if (poll(ends, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if (ends[0].revents != 0) {
			const ssize_t got = read(child.output(), bytes.data() + pending, bytes.size() - pending);
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0) {
				outOpen = false;
			} else {
				const std::size_t available = pending + static_cast<std::size_t>(got);
				const std::size_t whole = available / sizeof(float);
				samples.resize(whole);
				std::memcpy(samples.data(), bytes.data(), whole * sizeof(float));
				pending = available - whole * sizeof(float);
				std::memmove(bytes.data(), bytes.data() + whole * sizeof(float), pending);
				if (whole > 0)
					sink(samples.data(), whole);
			}
		}
		if (ends[1].revents != 0) {
			char text[1024];
			const ssize_t got = read(child.errors(), text, sizeof text);
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0)
				errOpen = false;
			else if (diagnostic.size() < 64 * kMaxDiagnostic)
				diagnostic.append(text, static_cast<std::size_t>(got));
		}
	}
	return diagnostic;
}

}  // namespace

bool decodeAudio(const std::string& path, const SampleSink& sink, std::string* error)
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
	std::vector<std::string> arguments = ffmpegDecodeArguments(path, kAnalysisSampleRate);
	arguments.insert(arguments.begin(), ffmpeg);
	const std::unique_ptr<ChildProcess> child =
		ChildProcess::start(std::move(arguments), ChildPipes{ false, true, true }, error);
	if (!child)
		return false;

	const std::string diagnostic = drainDecoder(*child, sink);
	const int status = child->wait();
	if (status != 0) {
		const std::string said = lastLine(diagnostic);
		*error = "ffmpeg cannot decode " + path + (said.empty() ? "" : ": " + said);
		return false;
	}
	return true;
}

}  // namespace tools::audio
