/*
 * Builds the hidden name a writer fills and carries the finished file from there to its real name.
 * The writer's process id goes into the hidden name and partialWriterOf reads it back, which is
 * how removeLeftoversOf tells a dead writer's file from one in progress. A FileBeside is
 * constructed, its partial file is written by the caller, then it is settled and published;
 * settled_ and published_ record how far it got.
 */
#include "tools/base/FileBeside.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {
namespace {

std::string fileNameOf(const std::string& path)
{
	const std::size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Signal 0 delivers nothing; kill only checks that the process exists.
bool processRuns(pid_t process)
{
	// EPERM: it runs, as another user.
	return kill(process, 0) == 0 || errno != ESRCH;
}

}  // namespace

std::string folderOf(const std::string& path)
{
	const std::size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryNameBeside(const std::string& path, const std::string& extension)
{
	return folderOf(path) + "/." + fileNameOf(path) + ".part" + std::to_string(getpid()) + "." + extension;
}

// For the path "out/a.mp4" the head is ".a.mp4.part", so ".a.mp4.part123.mp4" gives 123, while
// ".a.mp4.part.mp4" has no digits and gives 0.
pid_t partialWriterOf(const std::string& path, const std::string& name)
{
	const std::string head = "." + fileNameOf(path) + ".part";
	if (name.compare(0, head.size(), head) != 0)
		return 0;
	std::size_t end = head.size();
	long process = 0;
	while (end < name.size() && name[end] >= '0' && name[end] <= '9' && process < 1000000000L)
		process = process * 10 + (name[end++] - '0');
	const bool extensionFollows = end < name.size() && name[end] == '.' && name.find('/', end) == std::string::npos;
	return end > head.size() && extensionFollows && process > 0 ? static_cast<pid_t>(process) : 0;
}

void removeLeftoversOf(const std::string& path)
{
	const std::string folder = folderOf(path);
	DIR* dir = opendir(folder.c_str());
	if (!dir)
		return;
	while (const dirent* entry = readdir(dir)) {
		const pid_t writer = partialWriterOf(path, entry->d_name);
		// Our own id is skipped as well: another FileBeside of this process may still be writing.
		if (writer == 0 || writer == getpid() || processRuns(writer))
			continue;
		// Only files: a folder or a link of that name is not something a writer left.
		const std::string leftover = folder + "/" + entry->d_name;
		struct stat info {};
		if (lstat(leftover.c_str(), &info) == 0 && S_ISREG(info.st_mode))
			unlink(leftover.c_str());
	}
	closedir(dir);
}

std::string cannotWrite(const std::string& path, int error)
{
	return "cannot write " + path + ": " + std::strerror(error);
}

// partial_ is built from the member path_, as the parameter has been moved from by then; this
// relies on path_ being declared first.
FileBeside::FileBeside(std::string path, const std::string& extension)
	: path_(std::move(path)), partial_(temporaryNameBeside(path_, extension))
{
	removeLeftoversOf(path_);
}

FileBeside::~FileBeside()
{
	if (!published_)
		std::remove(partial_.c_str());
}

bool FileBeside::settle(std::string* error)
{
	const int file = open(partial_.c_str(), O_RDONLY | O_CLOEXEC);
	if (file < 0) {
		*error = cannotWrite(path_, errno);
		return false;
	}
	const bool synced = fsync(file) == 0;
	// close may change errno, so the reason for a failed fsync is kept before it.
	const int syncError = errno;
	close(file);
	if (!synced) {
		*error = cannotWrite(path_, syncError);
		return false;
	}
	settled_ = true;
	return true;
}

bool FileBeside::publish(std::string* error)
{
	if (!settled_ && !settle(error))
		return false;
	if (std::rename(partial_.c_str(), path_.c_str()) != 0) {
		*error = cannotWrite(path_, errno);
		return false;
	}
	published_ = true;
	return true;
}

// All files are settled before the first rename; publish then finds settled_ set and only renames.
bool publishTogether(const std::vector<FileBeside*>& files, std::string* error)
{
	for (FileBeside* file : files) {
		if (!file->settle(error))
			return false;
	}
	for (FileBeside* file : files) {
		if (!file->publish(error))
			return false;
	}
	return true;
}

}  // namespace tools
