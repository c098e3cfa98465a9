#include "tools/ToolOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tools {

std::optional<double> parseNumber(const std::string& text)
{
	if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
		return std::nullopt;
	const char* begin = text.c_str();
	char* end = nullptr;
	errno = 0;
	const double value = std::strtod(begin, &end);
	if (end != begin + text.size() || errno == ERANGE || !std::isfinite(value))
		return std::nullopt;
	return value;
}

std::optional<long> parseCount(const std::string& text, long min, long max)
{
	if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '-'))
		return std::nullopt;
	const char* begin = text.c_str();
	char* end = nullptr;
	errno = 0;
	const long value = std::strtol(begin, &end, 10);
	if (end != begin + text.size() || errno == ERANGE || value < min || value > max)
		return std::nullopt;
	return value;
}

std::optional<ImageSize> parseImageSize(const std::string& text, std::string* error)
{
	const std::size_t cross = text.find('x');
	const std::optional<long> width =
		cross == std::string::npos ? std::nullopt : parseCount(text.substr(0, cross), 1, kMaxImageSide);
	const std::optional<long> height =
		cross == std::string::npos ? std::nullopt : parseCount(text.substr(cross + 1), 1, kMaxImageSide);
	if (!width || !height) {
		*error = "'" + text + "' must be WIDTHxHEIGHT (e.g. 1280x720), each side a whole number from 1 to "
			+ std::to_string(kMaxImageSide);
		return std::nullopt;
	}
	return ImageSize{ static_cast<int>(*width), static_cast<int>(*height) };
}

}  // namespace tools
