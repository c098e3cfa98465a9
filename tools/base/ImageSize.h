#pragma once
// The size of a picture, as every command takes it on its command line.

#include <optional>
#include <string>

namespace tools {

struct ImageSize {
	int width = 0;
	int height = 0;
};

// Largest side the tool accepts; well above any output a host would ask for.
constexpr int kMaxImageSide = 16384;

// "WIDTHxHEIGHT", each side 1 to kMaxImageSide; none with an error text otherwise.
std::optional<ImageSize> parseImageSize(const std::string& text, std::string* error);

}  // namespace tools
