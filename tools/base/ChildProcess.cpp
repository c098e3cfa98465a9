/*
 * Starts a child program with the chosen streams piped to this process, moves bytes through those
 * pipes and collects the exit status. A caller starts the child, writes or reads, closes the input
 * so the child sees its end, then waits. Each descriptor and the process id become -1 once
 * released, which lets the closing, stopping and waiting steps be repeated harmlessly. Interrupted
 * system calls are retried throughout.
 */
#include "tools/base/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tools {
namespace {

// The two ends of a pipe, closed on the way out unless taken.
struct PipeEnds {
	int read = -1;
	int write = -1;
	~PipeEnds()
	{
		for (const int end : { read, write }) {
			if (end >= 0)
				close(end);
		}
	}
	bool open()
	{
		int ends[2];
		if (::pipe(ends) != 0)
			return false;
		read = ends[0];
		write = ends[1];
		return true;
	}
	// Hands the descriptor to the caller and leaves -1 behind, so the destructor does not close it
	// too.
	static int take(int* end)
	{
		const int taken = *end;
		*end = -1;
		return taken;
	}
};

}  // namespace

// Returns the first regular, executable match in PATH order, or an empty string. An empty entry,
// as at the end of "/bin:", means the current folder.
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

// Trailing line ends go first, so "a\nb\r\n" gives "b" and not an empty line; a longer line keeps
// its first maxLength bytes.
std::string lastLine(std::string text, std::size_t maxLength)
{
	while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
		text.pop_back();
	const std::size_t newline = text.rfind('\n');
	if (newline != std::string::npos)
		text = text.substr(newline + 1);
	return text.size() > maxLength ? text.substr(0, maxLength) : text;
}

// The arguments must not be empty: the first is both the program and its argv[0]. posix_spawn does
// not search PATH, so it has to be a usable path already.
std::unique_ptr<ChildProcess> ChildProcess::start(std::vector<std::string> arguments, ChildPipes pipes,
	std::string* error)
{
	const std::string program = arguments.front();
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(&argument[0]);
	argv.push_back(nullptr);

	PipeEnds input, output, errors;
	if ((pipes.input && !input.open()) || (pipes.output && !output.open()) || (pipes.errors && !errors.open())) {
		*error = "cannot start " + program + ": " + std::strerror(errno);
		return nullptr;
	}
	// A child that dies while we write to it must show up as a failed write, not end the tool.
	if (pipes.input)
		std::signal(SIGPIPE, SIG_IGN);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (pipes.input)
		posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
	else
		posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	if (pipes.output)
		posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
	else
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	if (pipes.errors)
		posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
	// The child drops its copies of the pipe ends once they are duplicated; holding the write end
	// of its own input, it would never see that input end.
	for (const int end : { input.read, input.write, output.read, output.write, errors.read, errors.write }) {
		if (end >= 0)
			posix_spawn_file_actions_addclose(&actions, end);
	}
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	sigset_t defaults;
	sigemptyset(&defaults);
	// An ignored signal stays ignored across exec, so SIGPIPE is put back to its default for the
	// child.
	sigaddset(&defaults, SIGPIPE);
	posix_spawnattr_setsigdefault(&attributes, &defaults);
	// Group 0 gives the child a process group of its own, so a Ctrl-C at the terminal is not
	// delivered to it along with this process.
	posix_spawnattr_setpgroup(&attributes, 0);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
	pid_t process = -1;
	const int spawned = posix_spawn(&process, program.c_str(), &actions, &attributes, argv.data(), environ);
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	// posix_spawn returns the error number itself rather than setting errno.
	if (spawned != 0) {
		*error = "cannot start " + program + ": " + std::strerror(spawned);
		return nullptr;
	}
	std::unique_ptr<ChildProcess> child(new ChildProcess());
	child->process_ = process;
	// Only this side's ends are taken. The child's ends close as the PipeEnds go out of scope,
	// without which reading its output would never reach the end.
	child->input_ = input.take(&input.write);
	child->output_ = output.take(&output.read);
	child->errors_ = errors.take(&errors.read);
	return child;
}

ChildProcess::~ChildProcess()
{
	if (process_ > 0) {
		stop(SIGTERM);
		wait();
	}
	closeEnds();
}

void ChildProcess::closeEnds()
{
	for (int* end : { &input_, &output_, &errors_ }) {
		if (*end >= 0)
			close(*end);
		*end = -1;
	}
}

// Serves both streams from one poll loop, because draining one first could leave the child blocked
// on the other's full pipe. It returns when both have ended, when stopWhen says so, or when poll
// fails.
std::string ChildProcess::readAll(const OutputSink& sink, std::size_t maxErrors,
	const std::function<bool()>& stopWhen) const
{
	std::string errors;
	char bytes[1 << 16];
	bool outOpen = output_ >= 0;
	bool errOpen = errors_ >= 0;
	while (outOpen || errOpen) {
		if (stopWhen && stopWhen())
			break;
		// poll skips a negative descriptor, so a stream that has ended is no longer watched.
		pollfd ends[2] = { { outOpen ? output_ : -1, POLLIN, 0 }, { errOpen ? errors_ : -1, POLLIN, 0 } };
		// With a stop check the wait is cut into kStopCheckMs slices, so a silent child cannot
		// hold the check up; otherwise it blocks until something arrives.
		if (poll(ends, 2, stopWhen ? kStopCheckMs : -1) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if (ends[0].revents != 0) {
			const ssize_t got = read(output_, bytes, sizeof bytes);
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0)
				outOpen = false;
			else
				sink(bytes, static_cast<std::size_t>(got));
		}
		// Error text past maxErrors is still read but dropped, which keeps the child from stalling
		// on a full pipe.
		if (ends[1].revents != 0) {
			const ssize_t got = read(errors_, bytes, sizeof bytes);
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0)
				errOpen = false;
			else if (errors.size() < maxErrors)
				errors.append(bytes, std::min(static_cast<std::size_t>(got), maxErrors - errors.size()));
		}
	}
	return errors;
}

// A pipe may take only part of the bytes, so the rest is offered again until all are written.
// False means the write failed, as when the child has gone.
bool ChildProcess::writeInput(const std::uint8_t* bytes, std::size_t count)
{
	while (count > 0) {
		const ssize_t written = write(input_, bytes, count);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return false;
		bytes += written;
		count -= static_cast<std::size_t>(written);
	}
	return true;
}

bool ChildProcess::closeInput()
{
	// An input already closed counts as success.
	const bool flushed = input_ < 0 || close(input_) == 0;
	input_ = -1;
	return flushed;
}

void ChildProcess::stop(int signal)
{
	// After wait the id is -1, which kill would take as every process it may signal.
	if (process_ > 0)
		kill(process_, signal);
}

int ChildProcess::wait()
{
	// A child blocked on a pipe we no longer read or write would never end.
	closeEnds();
	if (process_ <= 0)
		return 0;
	int status = 0;
	while (waitpid(process_, &status, 0) < 0 && errno == EINTR) {
	}
	process_ = -1;
	// A child ended by a signal gives 128 plus its number, as shells do: SIGTERM, 15, gives 143.
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace tools
