#include "tools/output/VideoPipe.h"

#include "tools/image/RgbaImage.h"
#include "tools/output/ClipProbe.h"
#include "tools/output/FfmpegRun.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace tools {

std::unique_ptr<VideoPipe> VideoPipe::start(const OutputPath& output, ImageSize size, double fps, std::string* error,
	const ClipAudio* audio, const ClipRange* range)
{
	const std::string ffmpeg = findFfmpegTool("ffmpeg", "video output", error);
	if (ffmpeg.empty()) {
		*error += ", or write PNGs instead";
		return nullptr;
	}
	std::unique_ptr<VideoPipe> pipe(new VideoPipe(output, size));
	std::vector<std::string> arguments = ffmpegArguments(output, size, fps, pipe->clip_.partial(), audio, range);
	arguments.insert(arguments.begin(), ffmpeg);
	// ffmpeg in a process group of its own: a terminal's Ctrl-C would otherwise make it close the
	// clip at a torn frame and leave it behind. We stop it ourselves.
	// Its errors are kept: a failed write of the clip is only known from what it says.
	pipe->encoder_ = ChildProcess::start(std::move(arguments), ChildPipes{ true, false, true }, error);
	return pipe->encoder_ ? std::move(pipe) : nullptr;
}

VideoPipe::~VideoPipe()
{
	abandon();
}

void VideoPipe::abandon()
{
	// Told to stop before its input ends, ffmpeg drops the clip rather than finishing it. The
	// partial file goes with clip_ unless it was published.
	if (encoder_) {
		encoder_->stop(SIGTERM);
		encoder_->closeInput();
		encoder_->wait();
		encoder_.reset();
	}
}

bool VideoPipe::writeFrame(const std::vector<std::uint8_t>& glPixels, std::string* error)
{
	const bool alpha = containerFor(output_.extension)->keepsAlpha;
	const RgbaImage frame = alpha ? straightFromGlFrame(glPixels, size_.width, size_.height)
								  : overBlackFromGlFrame(glPixels, size_.width, size_.height);
	std::vector<std::uint8_t> rgb;
	const std::uint8_t* bytes = frame.pixels.data();
	std::size_t count = frame.pixels.size();
	if (!alpha) {
		rgb.resize(frame.pixels.size() / 4u * 3u);
		for (std::size_t from = 0, to = 0; from < frame.pixels.size(); from += 4, to += 3)
			std::memcpy(&rgb[to], &frame.pixels[from], 3);
		bytes = rgb.data();
		count = rgb.size();
	}
	// Whole frames only: ffmpeg takes a short one for a broken clip. A dead ffmpeg gives EPIPE,
	// and what it said before it ended says why (a full disk).
	if (!encoder_->writeInput(bytes, count)) {
		const int writeError = errno;
		encoder_->wait();
		const std::string reason = ffmpegReason(encoder_->said());
		*error = "ffmpeg stopped taking frames while writing " + output_.path + ": "
			+ (reason.empty() ? std::strerror(writeError) : reason);
		return false;
	}
	++framesWritten_;
	return true;
}

bool VideoPipe::finish(std::string* error)
{
	const bool flushed = encoder_->closeInput();
	const int status = encoder_->wait();
	const std::string said = encoder_->said();
	encoder_.reset();
	if (!flushed || status != 0) {
		const std::string reason = ffmpegReason(said);
		*error = "ffmpeg failed to write " + output_.path + " (exit status " + std::to_string(status) + ")"
			+ (reason.empty() ? "" : ": " + reason);
		return false;
	}
	// ffmpeg ends with status 0 when only its trailer failed: what it wrote is read back first.
	return checkClipWhole(clip_.partial(), output_.path, framesWritten_, said, error) && clip_.publish(error);
}

}  // namespace tools
