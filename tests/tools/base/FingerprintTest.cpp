// The fingerprint is FNV-1a over 64 bits: known values, and whatever is fed in order decides it.

#include "tools/base/Fingerprint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Feeds known byte strings to a new fingerprint and compares the 16 hex digits with FNV-1a's
// values. It then checks that neighbouring texts cannot run together, and that a file's contents
// count the same as those bytes fed from memory.
TEST(Fingerprint, KnownValuesAndEveryByteCounts)
{
	struct Case {
		const char* name;
		std::string bytes;
		const char* want;
	};
	// With no bytes added, the digits are FNV-1a's 64-bit start value.
	const Case cases[] = {
		{ "nothing", "", "cbf29ce484222325" },
		{ "a", "a", "af63dc4c8601ec8c" },
		{ "foobar", "foobar", "85944171f73967e8" },
	};
	for (const Case& c : cases) {
		tools::Fingerprint print;
		print.add(c.bytes.data(), c.bytes.size());
		EXPECT_EQ(print.hex(), c.want) << c.name;
	}
	// Both feed the letters abc, so plain concatenation would make them equal.
	tools::Fingerprint split;
	split.addText("ab");
	split.addText("c");
	tools::Fingerprint other;
	other.addText("a");
	other.addText("bc");
	EXPECT_NE(split.hex(), other.hex()) << "texts are told apart by their lengths";

	const std::string path = testing::TempDir() + "fingerprint-file.bin";
	std::ofstream(path, std::ios::binary) << "foobar";
	tools::Fingerprint file;
	ASSERT_TRUE(file.addFile(path));
	EXPECT_EQ(file.hex(), "85944171f73967e8");
	std::remove(path.c_str());
	tools::Fingerprint missing;
	EXPECT_FALSE(missing.addFile(path));
}

}  // namespace
