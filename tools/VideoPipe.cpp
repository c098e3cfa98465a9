#include "tools/VideoPipe.h"

#include "tools/RgbaImage.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tools {
namespace {

std::string missingEncoderMessage()
{
	return std::string("video output needs ffmpeg, which is not installed: install the Debian package '")
		+ kVideoPackage + "' (scripts/setup.sh --video does it), or write PNGs instead";
}

// 4:2:0 chroma halves both sides, so H.264 and VP9 in that layout need even sizes.
bool needsEvenSize(const OutputPath& output)
{
	return output.extension == "mp4" || output.extension == "webm";
}

std::vector<std::string> codecArguments(const OutputPath& output)
{
	if (output.extension == "mp4")
		// Converted with the BT.709 matrix and tagged so, as players assume for HD; left to
		// itself ffmpeg converts with BT.601's and tags nothing, and colours shift.
		return { "-vf", "scale=out_color_matrix=bt709:out_range=tv", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf",
			"18", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv",
			"-movflags", "+faststart" };
	if (output.extension == "webm")
		return { "-c:v", "libvpx-vp9", "-pix_fmt", "yuva420p", "-b:v", "0", "-crf", "30" };
	if (output.extension == "mov")
		return { "-c:v", "prores_ks", "-profile:v", "4444", "-pix_fmt", "yuva444p10le" };
	// GIF: one palette made for the whole clip, so colours do not flicker from frame to frame.
	return { "-filter_complex", "split[a][b];[a]palettegen[p];[b][p]paletteuse", "-loop", "0" };
}

// ffmpeg's -framerate; the NTSC rates as the exact fractions they are (30000/1001, not 2997/100).
std::string rateText(double fps)
{
	const double perThousand = fps * 1001.0 / 1000.0;
	if (fps != std::round(fps) && std::fabs(perThousand - std::round(perThousand)) < 1e-9)
		return std::to_string(std::lround(perThousand * 1000.0)) + "/1001";
	char rate[32];
	std::snprintf(rate, sizeof rate, "%g", fps);
	return rate;
}

// Whole frames only: ffmpeg takes a short one for a broken clip. A signal may cut a write short
// or interrupt it; a dead ffmpeg gives EPIPE.
bool writeAll(int file, const std::uint8_t* bytes, std::size_t count)
{
	while (count > 0) {
		const ssize_t written = write(file, bytes, count);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return false;
		bytes += written;
		count -= static_cast<std::size_t>(written);
	}
	return true;
}

}  // namespace

std::string findOnPath(const std::string& program)
{
	const char* path = std::getenv("PATH");
	if (!path)
		return "";
	const std::string list = path;
	std::size_t start = 0;
	for (;;) {
		const std::size_t colon = list.find(':', start);
		std::string folder = list.substr(start, colon - start);
		if (folder.empty())
			folder = ".";
		const std::string candidate = folder + "/" + program;
		struct stat info {};
		if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
			return candidate;
		if (colon == std::string::npos)
			return "";
		start = colon + 1;
	}
}

bool checkVideoOutput(const OutputPath& output, ImageSize size, std::string* error)
{
	if (findOnPath("ffmpeg").empty()) {
		*error = missingEncoderMessage();
		return false;
	}
	if (needsEvenSize(output) && (size.width % 2 != 0 || size.height % 2 != 0)) {
		*error = "." + output.extension + " video needs an even width and height, not " + std::to_string(size.width)
			+ "x" + std::to_string(size.height);
		return false;
	}
	return true;
}

bool videoKeepsAlpha(const OutputPath& output)
{
	return output.extension == "webm" || output.extension == "mov";
}

std::vector<std::string> ffmpegArguments(const OutputPath& output, ImageSize size, double fps, const std::string& file,
	const audio::ClipAudio* audio)
{
	const std::string rate = rateText(fps);
	std::vector<std::string> arguments = { "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt",
		videoKeepsAlpha(output) ? "rgba" : "rgb24", "-video_size",
		std::to_string(size.width) + "x" + std::to_string(size.height), "-framerate", rate, "-i", "-" };
	const bool sound = audio && audio::clipTakesAudio(output);
	if (sound) {
		for (std::string& argument : audio::clipAudioInput(*audio))
			arguments.push_back(std::move(argument));
	}
	for (std::string& argument : codecArguments(output))
		arguments.push_back(std::move(argument));
	if (sound) {
		for (std::string& argument : audio::clipAudioEncoding(output))
			arguments.push_back(std::move(argument));
	}
	arguments.push_back(file);
	return arguments;
}

std::unique_ptr<VideoPipe> VideoPipe::start(const OutputPath& output, ImageSize size, double fps, std::string* error,
	const audio::ClipAudio* audio)
{
	const std::string encoder = findOnPath("ffmpeg");
	if (encoder.empty()) {
		*error = missingEncoderMessage();
		return nullptr;
	}
	std::unique_ptr<VideoPipe> pipe(new VideoPipe());
	pipe->output_ = output;
	pipe->size_ = size;
	pipe->partial_ = temporaryNameBeside(output.path, output.extension);

	std::vector<std::string> arguments = ffmpegArguments(output, size, fps, pipe->partial_, audio);
	arguments.insert(arguments.begin(), encoder);
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(&argument[0]);
	argv.push_back(nullptr);

	int ends[2];
	if (::pipe(ends) != 0) {
		*error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
		return nullptr;
	}
	// A dying encoder must show up as a failed write, not end this process.
	std::signal(SIGPIPE, SIG_IGN);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
	posix_spawn_file_actions_addclose(&actions, ends[0]);
	posix_spawn_file_actions_addclose(&actions, ends[1]);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	// ffmpeg gets a process group of its own, so a terminal's Ctrl-C reaches only us: ffmpeg would
	// otherwise close the clip at a torn frame and leave it behind. We stop it ourselves. It also
	// starts with the default SIGPIPE, which we ignore.
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	sigset_t defaults;
	sigemptyset(&defaults);
	sigaddset(&defaults, SIGPIPE);
	posix_spawnattr_setsigdefault(&attributes, &defaults);
	posix_spawnattr_setpgroup(&attributes, 0);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
	pid_t process = -1;
	const int spawned = posix_spawn(&process, encoder.c_str(), &actions, &attributes, argv.data(), environ);
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	close(ends[0]);
	if (spawned != 0) {
		close(ends[1]);
		*error = "cannot start " + encoder + ": " + std::strerror(spawned);
		return nullptr;
	}
	pipe->process_ = process;
	pipe->pipe_ = ends[1];
	return pipe;
}

VideoPipe::~VideoPipe()
{
	if (!published_)
		abandon();
}

void VideoPipe::abandon()
{
	// Told to stop before its input ends, ffmpeg drops the clip rather than finishing it.
	if (process_ > 0)
		kill(process_, SIGTERM);
	if (pipe_ >= 0)
		close(pipe_);
	pipe_ = -1;
	if (process_ > 0)
		waitForEncoder();
	std::remove(partial_.c_str());
}

bool VideoPipe::writeFrame(const std::vector<std::uint8_t>& glPixels, std::string* error)
{
	const bool alpha = videoKeepsAlpha(output_);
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
	if (!writeAll(pipe_, bytes, count)) {
		*error = "ffmpeg stopped taking frames while writing " + output_.path + ": " + std::strerror(errno);
		return false;
	}
	return true;
}

int VideoPipe::waitForEncoder()
{
	int status = 0;
	while (waitpid(process_, &status, 0) < 0 && errno == EINTR) {
	}
	process_ = -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool VideoPipe::finish(std::string* error)
{
	const bool flushed = close(pipe_) == 0;
	pipe_ = -1;
	const int status = waitForEncoder();
	if (!flushed || status != 0) {
		*error = "ffmpeg failed to write " + output_.path + " (exit status " + std::to_string(status) + ")";
		return false;
	}
	if (std::rename(partial_.c_str(), output_.path.c_str()) != 0) {
		*error = "cannot write " + output_.path + ": " + std::strerror(errno);
		return false;
	}
	published_ = true;
	return true;
}

}  // namespace tools
