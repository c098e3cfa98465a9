#pragma once
// Command-line pieces every command shares: taking options out of the argument list and
// reading their values strictly, so "12abc" or "nan" is an error rather than a guess.

#include <optional>
#include <string>
#include <vector>

namespace tools {

// Removes "NAME VALUE" from args and stores VALUE; leaves `value` alone when NAME is absent.
// False with an error when NAME is the last argument. When NAME is given twice the last one wins.
bool takeOption(std::vector<std::string>* args, const std::string& name, std::string* value, std::string* error);

// Removes every "NAME VALUE" pair, keeping the values in command-line order.
bool takeRepeatedOption(std::vector<std::string>* args, const std::string& name, std::vector<std::string>* values,
	std::string* error);

// Removes every NAME; true when there was one.
bool takeFlag(std::vector<std::string>* args, const std::string& name);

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

// The Emberlich.so this tool was built beside.
std::string defaultPluginPath();

}  // namespace tools
