// Outside input put in a message: control characters escaped, and cut after 80 characters.

#include "tools/base/QuotedInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares each input with the exact text a message would show. Control characters become escapes,
// bytes of UTF-8 letters pass unchanged, and the cut counts characters of the input, before
// escaping: a thousand newlines give 80 two-character escapes, 160 characters, and then the three
// dots.
TEST(QuotedInput, ControlCharactersAreEscapedAndLongInputCut)
{
	struct Case {
		const char* name;
		std::string in;
		std::string want;
	};
	const Case cases[] = {
		{ "plain text", "Blue Flame", "Blue Flame" },
		{ "empty", "", "" },
		{ "newline, tab and return", "a\nb\tc\rd", "a\\nb\\tc\\rd" },
		{ "a terminal escape", "\x1b[2J", "\\x1b[2J" },
		{ "a nul and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f" },
		{ "UTF-8 is kept", "flamm\xc3\xa9", "flamm\xc3\xa9" },
		{ "exactly 80", std::string(80, 'x'), std::string(80, 'x') },
		{ "81 is cut", std::string(81, 'x'), std::string(80, 'x') + "..." },
		{ "a thousand newlines", std::string(1000, '\n'), [] {
			 std::string want;
			 for (int at = 0; at < 80; ++at)
				 want += "\\n";
			 return want + "...";
		 }() },
	};
	for (const Case& c : cases)
		EXPECT_EQ(tools::quotedInput(c.in), c.want) << c.name;
}

}  // namespace
