#pragma once
// Files that appear whole or not at all. The writer fills a hidden name beside the file's own and
// renames it into place once it is complete; a failure, a stop or a crash leaves no part of it
// under the real name. What a killed writer left beside a name goes at the next write of it.

#include <string>
#include <sys/types.h>
#include <vector>

namespace tools {

// The folder part of `path`: "." for a bare name, "/" for a file in the root.
std::string folderOf(const std::string& path);

// A hidden name beside `path` for writing before the rename that publishes it; it keeps the
// extension so a writer that picks the format by the name (a video encoder, libpng) picks the
// right one.
std::string temporaryNameBeside(const std::string& path, const std::string& extension);

// The process whose hidden partial file of `path` is `name` (a name in `path`'s folder), or 0
// when `name` is none of them.
pid_t partialWriterOf(const std::string& path, const std::string& name);

// Removes the partial files of `path` whose writer no longer runs (one ended by SIGKILL, a crash
// or a power cut). One whose process still runs may be a write under way and is left.
void removeLeftoversOf(const std::string& path);

// "cannot write PATH: REASON", with errno's text for the reason.
std::string cannotWrite(const std::string& path, int error);

class FileBeside {
public:
	// Clears what earlier writes of `path` left behind (removeLeftoversOf).
	FileBeside(std::string path, const std::string& extension);
	// Removes the partial file unless it was published.
	~FileBeside();

	FileBeside(const FileBeside&) = delete;
	FileBeside& operator=(const FileBeside&) = delete;

	// Where the writer writes.
	const std::string& partial() const { return partial_; }
	// The name the file gets, for messages.
	const std::string& path() const { return path_; }
	// Makes the partial file's data reach the disk: a file system that learns of a full disk or
	// a failed write only when the data goes out says so here, before anything is replaced.
	// False with "cannot write PATH: reason". For files published together, each settled first.
	bool settle(std::string* error);
	// Settles the partial file unless it was, and renames it into place. False with "cannot
	// write PATH: reason", the old file left as it was.
	bool publish(std::string* error);

private:
	std::string path_;
	std::string partial_;
	bool settled_ = false;
	bool published_ = false;
};

// Publishes files that belong together (a picture and its settings) once every one is settled,
// so a full disk leaves all of the older ones as they were. False with the first error.
bool publishTogether(const std::vector<FileBeside*>& files, std::string* error);

}  // namespace tools
