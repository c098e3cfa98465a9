/*
 * Wraps strtod and strtol, which skip leading spaces and stop at the first character they cannot
 * use, in checks that refuse both cases.
 */
#include "tools/base/Numbers.h"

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
	// strtod accepts "inf" and "nan", so isfinite has to drop them.
	if (end != begin + text.size() || errno == ERANGE || !std::isfinite(value))
		return std::nullopt;
	return value;
}

std::optional<long> parseCount(const std::string& text, long min, long max)
{
	// A leading '+' is refused here. A lone '-' gets through, but strtol converts nothing and end
	// stays at begin.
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

}  // namespace tools
