#pragma once
// Whether a name is an ordinary file, found by opening it and looking at what was opened: a
// FIFO would hold a reader (the plugin loader, ffprobe) until a writer came, and a folder or a
// device is no input. O_NONBLOCK lets a FIFO open without a writer.

#include <string>

namespace tools {

// False with "PATH: REASON"; `what` names what the file was to be, e.g. "plugin" in
// "not a regular file (a FIFO, folder or device is no plugin)".
bool isRegularFile(const std::string& path, const std::string& what, std::string* error);

}  // namespace tools
