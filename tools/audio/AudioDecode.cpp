#include "tools/audio/AudioDecode.h"

#include "tools/VideoPipe.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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

struct Child {
	pid_t process = -1;
	int out = -1;
	int err = -1;
};

bool spawnDecoder(const std::string& ffmpeg, const std::string& path, Child* child, std::string* error)
{
	const std::string rate = std::to_string(kAnalysisSampleRate);
	std::vector<std::string> arguments = { ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-i", path,
		"-vn", "-f", "f32le", "-ac", "1", "-ar", rate, "-" };
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(&argument[0]);
	argv.push_back(nullptr);

	int out[2];
	int err[2];
	if (::pipe(out) != 0)
		return *error = std::string("cannot start ffmpeg: ") + std::strerror(errno), false;
	if (::pipe(err) != 0) {
		close(out[0]);
		close(out[1]);
		return *error = std::string("cannot start ffmpeg: ") + std::strerror(errno), false;
	}
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
	posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
	for (int end : { out[0], out[1], err[0], err[1] })
		posix_spawn_file_actions_addclose(&actions, end);
	// Its own process group, as for the encoder: a terminal's Ctrl-C is ours to handle.
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	posix_spawnattr_setpgroup(&attributes, 0);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
	const int spawned = posix_spawn(&child->process, ffmpeg.c_str(), &actions, &attributes, argv.data(), environ);
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	close(out[1]);
	close(err[1]);
	if (spawned != 0) {
		close(out[0]);
		close(err[0]);
		*error = "cannot start " + ffmpeg + ": " + std::strerror(spawned);
		return false;
	}
	child->out = out[0];
	child->err = err[0];
	return true;
}

int waitFor(pid_t process)
{
	int status = 0;
	while (waitpid(process, &status, 0) < 0 && errno == EINTR) {
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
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
		*error = std::string("--audio needs ffmpeg to decode ") + path + ", which is not installed: install the "
			"Debian package '" + kVideoPackage + "' (scripts/setup.sh --video does it)";
		return false;
	}
	Child child;
	if (!spawnDecoder(ffmpeg, path, &child, error))
		return false;

	// Both pipes are drained together: ffmpeg blocks on whichever one fills.
	std::string diagnostic;
	std::vector<char> bytes(1 << 16);
	std::vector<float> samples;
	std::size_t pending = 0;  // bytes of a sample split across reads, kept at the front
	bool outOpen = true;
	bool errOpen = true;
	while (outOpen || errOpen) {
		pollfd ends[2] = { { outOpen ? child.out : -1, POLLIN, 0 }, { errOpen ? child.err : -1, POLLIN, 0 } };
		if (poll(ends, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if (ends[0].revents != 0) {
			const ssize_t got = read(child.out, bytes.data() + pending, bytes.size() - pending);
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
			const ssize_t got = read(child.err, text, sizeof text);
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0)
				errOpen = false;
			else if (diagnostic.size() < 64 * kMaxDiagnostic)
				diagnostic.append(text, static_cast<std::size_t>(got));
		}
	}
	close(child.out);
	close(child.err);
	const int status = waitFor(child.process);
	if (status != 0) {
		const std::string said = lastLine(diagnostic);
		*error = "ffmpeg cannot decode " + path + (said.empty() ? "" : ": " + said);
		return false;
	}
	return true;
}

}  // namespace tools::audio
