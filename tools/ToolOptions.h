#pragma once
// Values every command reads strictly, so "12abc" or "nan" is an error rather than a guess.

#include <optional>
#include <string>

namespace tools {

// A finite decimal number, the whole text and nothing else.
std::optional<double> parseNumber(const std::string& text);

// A whole number in [min, max], the whole text and nothing else.
std::optional<long> parseCount(const std::string& text, long min, long max);

struct ImageSize {
	int width = 0;
	int height = 0;
};

// Largest side the tool accepts; well above any output a host would ask for.
constexpr int kMaxImageSide = 16384;

// "WIDTHxHEIGHT", each side 1 to kMaxImageSide; none with an error text otherwise.
std::optional<ImageSize> parseImageSize(const std::string& text, std::string* error);

}  // namespace tools
