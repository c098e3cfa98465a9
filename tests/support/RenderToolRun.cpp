/*
 * Starts a program as a child process with its output sent to two capture files, waits for it and
 * reads them back, with helpers for scratch folders, PNGs and polling. A blocking run and a
 * started one share the same path: spawnCommand launches, waitAndRead collects the exit status and
 * the captures. A started tool can be polled in between, and must be collected once with
 * waitForTool. The scratch folders lie under one root per test process, which is removed when the
 * process exits.
 */
#include "RenderToolRun.h"

#include "tools/image/PngFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <thread>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string readWhole(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}

// The process id keeps test processes that run at the same time out of each other's folders. An
// empty TMPDIR counts as unset.
std::string testTempRoot()
{
	const char* tmp = std::getenv("TMPDIR");
	return std::string(tmp && *tmp ? tmp : "/tmp") + "/emberlich-render-tests-" + std::to_string(getpid());
}

// Deletes depth first, since rmdir takes only empty folders. A folder that does not exist lists as
// empty, and the failed rmdir is ignored.
void removeTree(const std::string& folder)
{
	for (const std::string& name : filesIn(folder)) {
		const std::string path = folder + "/" + name;
		struct stat info {};
		// lstat looks at a symbolic link itself, so a link to a folder is unlinked and its target
		// is left alone.
		if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
			removeTree(path);
		else
			unlink(path.c_str());
	}
	rmdir(folder.c_str());
}

// Scratch folders go when the test process ends, whatever the tests left in them.
struct ScratchRootRemoval {
	~ScratchRootRemoval() { removeTree(testTempRoot()); }
} removeScratchRootAtExit;

}  // namespace

std::vector<std::string> filesIn(const std::string& folder)
{
	std::vector<std::string> names;
	if (DIR* dir = opendir(folder.c_str())) {
		while (const dirent* entry = readdir(dir)) {
			const std::string name = entry->d_name;
			if (name != "." && name != "..")
				names.push_back(name);
		}
		closedir(dir);
	}
	std::sort(names.begin(), names.end());
	return names;
}

std::vector<std::string> smallRenderArgs(const std::vector<std::string>& extra)
{
	// Quick on a software rasteriser; a few warm-up frames give the fire some shape.
	std::vector<std::string> args = { "render", "--size", "192x108", "--warmup", "4", "--quiet" };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

std::string commandOutput(const std::string& command)
{
	std::string text;
	std::FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return text;
	char buffer[4096];
	for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
		text.append(buffer, got);
	pclose(pipe);
	return text;
}

int occurrences(const std::string& text, const std::string& part)
{
	int count = 0;
	// Stepping by one character counts overlaps: "aa" stands twice in "aaa".
	for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
		++count;
	return count;
}

std::string scratchFolder(const std::string& name)
{
	const std::string root = testTempRoot();
	mkdir(root.c_str(), 0700);
	const std::string folder = root + "/" + name;
	// A second call with the same name drops what the first left there.
	removeTree(folder);
	mkdir(folder.c_str(), 0700);
	return folder;
}

namespace {

// The captures lie beside the working folder, so they do not show up in filesIn(folder). Folders
// with the same parent share them, and each start truncates them, so read one run's output before
// starting the next.
std::string outputCapture(const std::string& folder)
{
	return folder + "/../stdout.txt";
}

std::string errorCapture(const std::string& folder)
{
	return folder + "/../stderr.txt";
}

pid_t spawnCommand(std::vector<std::string> argv, const std::string& folder, const std::string& path, bool ownGroup)
{
	// posix_spawn takes arrays of mutable char pointers ended by a null. They point into the
	// strings of argv and environment, so neither vector may change once its pointers are taken.
	std::vector<char*> argvPointers;
	for (std::string& arg : argv)
		argvPointers.push_back(&arg[0]);
	argvPointers.push_back(nullptr);

	std::vector<std::string> environment;
	for (char** entry = environ; *entry; ++entry) {
		// Matches only at the start of the entry, so a variable such as MYPATH is kept while the
		// old PATH makes way for the new one.
		if (path.empty() || std::string(*entry).rfind("PATH=", 0) != 0)
			environment.push_back(*entry);
	}
	if (!path.empty())
		environment.push_back("PATH=" + path);
	std::vector<char*> environmentPointers;
	for (std::string& entry : environment)
		environmentPointers.push_back(&entry[0]);
	environmentPointers.push_back(nullptr);

	const std::string outPath = outputCapture(folder);
	const std::string errPath = errorCapture(folder);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	// File actions run in the order they were added. The captures are opened before the change of
	// folder, so a relative `folder` in their paths still counts from the test's own working
	// folder.
	posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	if (ownGroup) {
		posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
		// Group 0 means a new group whose id is the child's own process id.
		posix_spawnattr_setpgroup(&attributes, 0);
	}
	pid_t child = -1;
	// posix_spawn does not search PATH, so argv[0] has to be a path to the program.
	const int spawned =
		posix_spawn(&child, argv[0].c_str(), &actions, &attributes, argvPointers.data(), environmentPointers.data());
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	if (spawned != 0) {
		ADD_FAILURE() << "cannot start " << argv[0];
		return -1;
	}
	return child;
}

pid_t spawnTool(const std::vector<std::string>& args, const std::string& folder, const std::string& path, bool ownGroup)
{
	std::vector<std::string> argv = { EMBERLICH_TOOL_PATH };
	argv.insert(argv.end(), args.begin(), args.end());
	return spawnCommand(argv, folder, path, ownGroup);
}

// A child that never started gives the default ToolRun, with exit code -1 and no output.
ToolRun waitAndRead(pid_t child, const std::string& folder)
{
	ToolRun run;
	if (child <= 0)
		return run;
	int status = 0;
	// A signal that reaches the test process can interrupt the wait, which is then taken up again.
	while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
	}
	run.killedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
	// As a shell reports it: a child ended by signal 9 gives 128 + 9 = 137.
	run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + run.killedBy;
	run.out = readWhole(outputCapture(folder));
	run.err = readWhole(errorCapture(folder));
	return run;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& args, const std::string& folder, const std::string& path)
{
	return waitAndRead(spawnTool(args, folder, path, false), folder);
}

StartedTool startTool(const std::vector<std::string>& args, const std::string& folder, const std::string& path)
{
	return { spawnTool(args, folder, path, true), folder };
}

StartedTool startCommand(const std::vector<std::string>& command, const std::string& folder)
{
	return { spawnCommand(command, folder, "", true), folder };
}

ToolRun waitForTool(const StartedTool& started)
{
	return waitAndRead(started.process, started.folder);
}

std::string errorsSoFar(const StartedTool& started)
{
	return readWhole(errorCapture(started.folder));
}

std::string outputSoFar(const StartedTool& started)
{
	return readWhole(outputCapture(started.folder));
}

tools::RgbaImage loadPng(const std::string& path)
{
	std::string error;
	std::optional<tools::RgbaImage> image = tools::readPng(path, &error);
	EXPECT_TRUE(image.has_value()) << error;
	return image ? *image : tools::RgbaImage();
}

// Opaque pixels weigh 1, so one at x = 0 and one with alpha 51 at x = 10 give 2 / 1.2, about 1.67.
// A fully transparent image keeps weight 0 and position (0, 0).
Centroid alphaCentroid(const tools::RgbaImage& image)
{
	Centroid sum;
	for (int y = 0; y < image.height; ++y) {
		for (int x = 0; x < image.width; ++x) {
			const double alpha = image.at(x, y)[3] / 255.0;
			sum.x += alpha * x;
			sum.y += alpha * y;
			sum.weight += alpha;
		}
	}
	if (sum.weight > 0.0) {
		sum.x /= sum.weight;
		sum.y /= sum.weight;
	}
	return sum;
}

bool stillRunning(pid_t process)
{
	// With WNOHANG, waitid also returns 0 when the child is still running, and si_pid then stays
	// 0. A child already collected makes it fail, which counts as ended.
	siginfo_t info {};
	// WNOWAIT leaves the ended child for waitForTool to collect.
	return waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

bool waitWhileRunning(pid_t process, int limitSeconds, const std::function<bool()>& ready)
{
	const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
	while (std::chrono::steady_clock::now() < limit) {
		if (ready())
			return true;
		// `ready` is asked once more after the end, as the tool may have met the condition between
		// the two checks.
		if (!stillRunning(process))
			return ready();
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return false;
}
