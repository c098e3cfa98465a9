#pragma once
// Values every command reads strictly, so "12abc" or "nan" is an error rather than a guess.

#include <optional>
#include <string>

namespace tools {

// A finite decimal number, the whole text and nothing else.
std::optional<double> parseNumber(const std::string& text);

// A whole number in [min, max], the whole text and nothing else.
std::optional<long> parseCount(const std::string& text, long min, long max);

}  // namespace tools
