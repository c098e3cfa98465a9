// The tag a range render writes into its chunk and join reads back: what is written reads back
// the same, and any other text, however hostile, reads as no chunk.

#include "tools/output/Ffmpeg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChunkTag, WrittenTagsReadBackAndOthersAreNone)
{
	// 30000/1001 is about 29.97 and has no end in decimals, so the rate comes back equal only if
	// the tag is written with enough digits for the very same double.
	tools::ClipRange range{ 8, 15, 24, 30000.0 / 1001.0, "0123456789abcdef" };
	const std::optional<tools::ClipRange> back = tools::parseChunkTag(tools::chunkTag(range));
	ASSERT_TRUE(back) << tools::chunkTag(range);
	EXPECT_EQ(back->first, 8);
	EXPECT_EQ(back->last, 15);
	EXPECT_EQ(back->total, 24);
	EXPECT_EQ(back->fps, range.fps) << "the rate reads back exactly";
	EXPECT_EQ(back->fingerprint, "0123456789abcdef");
	EXPECT_EQ(tools::chunkTag(range).find(','), std::string::npos) << "ffprobe's CSV would quote a comma";

	// The refused cases are mostly this tag with one thing changed, so it has to be valid itself;
	// the first case checks that.
	const std::string good = "emberlich frames 0-7 of 24 at 30 fingerprint 0123456789abcdef";
	struct Case {
		const char* name;
		std::string tag;
		bool valid;
	};
	// Frames count from 0, so of 24 the last can be 23 at most and 0-24 is refused. The tag has to
	// match to its last character: a trailing newline, NUL or space makes it no chunk's. A number
	// has just one accepted spelling, so 30.0 and 0x1e are refused although both mean 30. The tag
	// with a NUL inside is given its length, 32 + 1 + 29 = 62, since the literal would otherwise
	// end at the rate.
	const Case cases[] = {
		{ "a chunk's", good, true },
		{ "empty", "", false },
		{ "no fingerprint (another version's)", "emberlich frames 0-7 of 24 at 30", false },
		{ "a short fingerprint", "emberlich frames 0-7 of 24 at 30 fingerprint 0123", false },
		{ "a long fingerprint", good + "0", false },
		{ "an upper-case fingerprint", "emberlich frames 0-7 of 24 at 30 fingerprint 0123456789ABCDEF", false },
		{ "more after it", good + " and more", false },
		{ "a newline after it", good + "\n", false },
		{ "a control character inside", "emberlich frames 0-7 of 24 at 30\x01 fingerprint 0123456789abcdef", false },
		{ "a negative first frame", "emberlich frames -1-7 of 24 at 30 fingerprint 0123456789abcdef", false },
		{ "last before first", "emberlich frames 7-3 of 24 at 30 fingerprint 0123456789abcdef", false },
		{ "last past the clip", "emberlich frames 0-24 of 24 at 30 fingerprint 0123456789abcdef", false },
		{ "no rate", "emberlich frames 0-7 of 24 at 0 fingerprint 0123456789abcdef", false },
		{ "a rate not a number", "emberlich frames 0-7 of 24 at nan fingerprint 0123456789abcdef", false },
		{ "an endless rate", "emberlich frames 0-7 of 24 at inf fingerprint 0123456789abcdef", false },
		{ "a number past long", "emberlich frames 0-7 of 99999999999999999999999 at 30 fingerprint 0123456789abcdef",
			false },
		{ "cut after its frames", "emberlich frames 0-7 of", false },
		{ "cut before the fingerprint", "emberlich frames 0-7 of 24 at 30 fingerprint", false },
		{ "cut inside a number", "emberlich frames 0-", false },
		{ "a NUL inside", std::string("emberlich frames 0-7 of 24 at 30\0 fingerprint 0123456789abcdef", 62), false },
		{ "a NUL after it", good + std::string(1, '\0'), false },
		{ "a rate past a double", "emberlich frames 0-7 of 24 at 1e999 fingerprint 0123456789abcdef", false },
		{ "a negative rate", "emberlich frames 0-7 of 24 at -30 fingerprint 0123456789abcdef", false },
		{ "a rate in hex", "emberlich frames 0-7 of 24 at 0x1e fingerprint 0123456789abcdef", false },
		{ "a rate written otherwise", "emberlich frames 0-7 of 24 at 30.0 fingerprint 0123456789abcdef", false },
		{ "a sign before a frame", "emberlich frames +0-7 of 24 at 30 fingerprint 0123456789abcdef", false },
		{ "a space inside", "emberlich frames 0- 7 of 24 at 30 fingerprint 0123456789abcdef", false },
		{ "no frames in the clip", "emberlich frames 0-0 of 0 at 30 fingerprint 0123456789abcdef", false },
		{ "huge", std::string(1 << 20, 'x'), false },
		{ "huge after a chunk's", good + std::string(1 << 20, ' '), false },
	};
	for (const Case& c : cases)
		EXPECT_EQ(tools::parseChunkTag(c.tag).has_value(), c.valid) << c.name;
}

// Looks at the arguments alone; ffmpeg is not run, so the test does not need it installed.
TEST(ChunkTag, DecodeCheckDecodesEveryFrameAndSaysOnlyErrors)
{
	const std::vector<std::string> arguments = tools::ffmpegDecodeCheckArguments("part 1.mp4");
	const std::string joined = [&] {
		std::string text;
		// Each argument is followed by a bar, so a search for "-v|error|" finds the option with
		// its value right after it. The file name with a space shows that it stays one argument.
		for (const std::string& argument : arguments)
			text += argument + "|";
		return text;
	}();
	EXPECT_NE(joined.find("-v|error|"), std::string::npos) << joined;
	EXPECT_NE(joined.find("-i|part 1.mp4|"), std::string::npos) << joined;
	// The null format has ffmpeg decode the input and write no file.
	EXPECT_NE(joined.find("-f|null|-|"), std::string::npos) << joined;
	// The progress goes to standard output, apart from the errors, which ffmpeg logs to standard
	// error.
	EXPECT_NE(joined.find("-progress|pipe:1|"), std::string::npos) << joined;
}

}  // namespace
