/*
 * Copies the text byte by byte, with control bytes turned into visible escapes.
 */
#include "tools/base/QuotedInput.h"

#include <cstdio>

namespace tools {
namespace {

std::string escaped(unsigned char c)
{
	switch (c) {
	case '\n': return "\\n";
	case '\t': return "\\t";
	case '\r': return "\\r";
	default: break;
	}
	// Bytes from 0x80 up pass unchanged.
	if (c >= 0x20 && c != 0x7f)
		return std::string(1, static_cast<char>(c));
	char code[8];
	std::snprintf(code, sizeof code, "\\x%02x", c);
	return code;
}

}  // namespace

std::string quotedInput(const std::string& text, std::size_t longest)
{
	std::string quoted;
	std::size_t taken = 0;
	for (const char c : text) {
		// The limit counts input bytes, not escaped ones, and a text of exactly `longest` bytes
		// gets no "...".
		if (taken == longest)
			return quoted + "...";
		quoted += escaped(static_cast<unsigned char>(c));
		++taken;
	}
	return quoted;
}

}  // namespace tools
