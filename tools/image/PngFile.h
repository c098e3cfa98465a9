#pragma once
// PNG files through libpng: 8-bit RGBA, straight alpha, written whole or not at all.

#include "tools/image/RgbaImage.h"

#include <optional>
#include <string>

namespace tools {

class FileBeside;

// Writes beside `path` first and renames into place, so a failure leaves no partial file
// (and an existing file at `path` untouched). False with an error text on failure, naming the
// cause: "cannot write PATH: No space left on device".
bool writePng(const std::string& path, const RgbaImage& image, std::string* error);

// Fills `file`'s partial file without publishing it, for a command that publishes several files
// together once all are written.
bool writePngBeside(const FileBeside& file, const RgbaImage& image, std::string* error);

// Any PNG libpng reads, expanded to 8-bit RGBA. None with an error text on failure.
std::optional<RgbaImage> readPng(const std::string& path, std::string* error);

}  // namespace tools
