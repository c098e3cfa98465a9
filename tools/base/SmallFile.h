#pragma once
// Small text files from outside (presets, keys) read without trusting their names: the file is
// opened first, without waiting (a FIFO or a device would stall the reader), and the descriptor
// it gave is checked, so nothing can be swapped in between a check and the read.

#include <cstddef>
#include <optional>
#include <string>

namespace tools {

// Room for any preset or keys file, notes and all.
constexpr std::size_t kLargestSettingsFile = std::size_t(1) << 20;

// The whole of a regular file of at most `largest` bytes. None with an error naming `path`:
// "is a directory", "is not a regular file", "is larger than 1 MiB", or why it cannot be read.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t largest, std::string* error);

}  // namespace tools
