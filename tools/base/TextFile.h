#pragma once
// Text files written whole or not at all: beside the name first, then renamed into place.

#include <string>

namespace tools {

// False with an error naming `path` when it cannot be written; an existing file at `path` is
// then left as it was.
bool writeTextFile(const std::string& path, const std::string& text, std::string* error);

}  // namespace tools
