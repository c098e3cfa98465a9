#pragma once
// Text files written whole or not at all: beside the name first, then renamed into place.

#include <string>

namespace tools {

class FileBeside;

// False with an error naming `path` when it cannot be written ("cannot write PATH: No space
// left on device"); an existing file at `path` is then left as it was.
bool writeTextFile(const std::string& path, const std::string& text, std::string* error);

// Fills `file`'s partial file with `text` without publishing it, for a command that publishes
// several files together once all are written. False with an error naming the file's path.
bool writeTextBeside(const FileBeside& file, const std::string& text, std::string* error);

}  // namespace tools
