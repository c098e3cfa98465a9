// Which frame of a sequence a file name is, and which frames an earlier render left past the
// new ones.

#include "tools/output/SequenceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// Checks how file names map back to frame numbers and how frames left by a longer, earlier render
// are counted. This helper turns a pattern into the OutputPath both tests need; on a bad pattern
// it records a failure and returns an empty one, since gtest's ASSERT cannot be used in a function
// that returns a value. sequenceNumberOf is tried on names alone, while oldFramesPast reads a real
// folder.
tools::OutputPath sequence(const std::string& pattern)
{
	std::string error;
	const std::optional<tools::OutputPath> output = tools::classifyOutput(pattern, &error);
	EXPECT_TRUE(output) << pattern << ": " << error;
	return output.value_or(tools::OutputPath{});
}

TEST(SequenceFiles, ANameIsTheFrameThePatternPrintsForIt)
{
	struct Case {
		const char* pattern;
		const char* name;
		std::optional<long> number;
	};
	// A name counts only if the pattern would print exactly that name. So "f%d.png" refuses
	// f07.png, because 7 prints as f7.png, and %3d wants its padding spaces. Negative numbers are
	// refused although %04d would print -1 as "-001", and so is a number too big for a long.
	const Case cases[] = {
		{ "frames/f_%04d.png", "f_0001.png", 1 },
		{ "frames/f_%04d.png", "f_12345.png", 12345 },
		{ "frames/f_%04d.png", "f_001.png", std::nullopt },
		{ "frames/f_%04d.png", "f_0001.PNG", std::nullopt },
		{ "frames/f_%04d.png", "g_0001.png", std::nullopt },
		{ "frames/f_%04d.png", "f_.png", std::nullopt },
		{ "frames/f_%04d.png", "f_-001.png", std::nullopt },
		{ "frames/f_%04d.png", "f_00x1.png", std::nullopt },
		{ "frames/f_%04d.png", "f_99999999999999999999.png", std::nullopt },
		{ "f%d.png", "f7.png", 7 },
		{ "f%d.png", "f07.png", std::nullopt },
		{ "%d.png", "42.png", 42 },
		{ "f%3d.png", "f  7.png", 7 },
		{ "f%3d.png", "f   .png", std::nullopt },
		{ "f%03d_x.png", "f007_x.png", 7 },
	};
	for (const Case& c : cases)
		EXPECT_EQ(tools::sequenceNumberOf(sequence(c.pattern), c.name), c.number) << c.pattern << " " << c.name;
}

TEST(SequenceFiles, OldFramesPastTheLastAreCounted)
{
	// mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
	// pointer to a literal.
	char folderPattern[] = "/tmp/emberlich-sequence-XXXXXX";
	const std::string folder = mkdtemp(folderPattern);
	// Five names fit the pattern: 0, 1, 2, 3 and 5. The others differ in prefix, ending or a part
	// file's extra text and must not be counted.
	for (const char* name : { "f_0000.png", "f_0001.png", "f_0002.png", "f_0003.png", "f_0005.png", "g_0009.png",
			 "f_0009.txt", ".f_0007.png.part1.png" })
		std::ofstream(folder + "/" + name) << "x";
	struct Case {
		long last;
		long count;
		long first;
		long lastOld;
	};
	// Past frame 1 lie 2, 3 and 5: a count of 3, first 2, last 5. The gap at 4 is not counted, so
	// the count cannot be worked out from first and last. A last of -1 makes each frame old.
	const Case cases[] = {
		{ 1, 3, 2, 5 },
		{ 3, 1, 5, 5 },
		{ 5, 0, 0, 0 },
		{ -1, 5, 0, 5 },
	};
	for (const Case& c : cases) {
		const tools::OldFrames old = tools::oldFramesPast(sequence(folder + "/f_%04d.png"), c.last);
		EXPECT_EQ(old.count, c.count) << "past " << c.last;
		if (c.count > 0) {
			EXPECT_EQ(old.first, c.first) << "past " << c.last;
			EXPECT_EQ(old.last, c.lastOld) << "past " << c.last;
		}
	}
	// A folder that does not exist holds no old frames; it is not an error.
	EXPECT_EQ(tools::oldFramesPast(sequence(folder + "/missing/f_%04d.png"), 0).count, 0);
	EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

}  // namespace
