#pragma once
// Files that appear whole or not at all. The writer fills a hidden name beside the file's own and
// renames it into place once it is complete; a failure, a stop or a crash leaves no part of it
// under the real name.

#include <string>

namespace tools {

// The folder part of `path`: "." for a bare name, "/" for a file in the root.
std::string folderOf(const std::string& path);

// A hidden name beside `path` for writing before the rename that publishes it; it keeps the
// extension so a program that writes it by its name (ffmpeg, libpng) picks the right format.
std::string temporaryNameBeside(const std::string& path, const std::string& extension);

class FileBeside {
public:
	FileBeside(std::string path, const std::string& extension);
	// Removes the partial file unless it was published.
	~FileBeside();

	FileBeside(const FileBeside&) = delete;
	FileBeside& operator=(const FileBeside&) = delete;

	// Where the writer writes.
	const std::string& partial() const { return partial_; }
	// Renames the partial file into place. False with "cannot write PATH: reason".
	bool publish(std::string* error);

private:
	std::string path_;
	std::string partial_;
	bool published_ = false;
};

}  // namespace tools
