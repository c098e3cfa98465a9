#pragma once
// The operating system's loader, the one thing PluginModule needs from the platform:
// dlopen on Linux, LoadLibrary on Windows.

#include <string>

namespace host {

// Opens the library file at `path` (a bare file name means the current folder, not the
// library search path). Null with the loader's message, naming the file, on failure.
void* openLibrary(const std::string& path, std::string* error);

// An exported symbol; null when the library does not export `name`.
void* librarySymbol(void* library, const char* name);

void closeLibrary(void* library);

}  // namespace host
