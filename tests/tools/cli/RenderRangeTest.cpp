// `emberlich render --range` and `emberlich join`, through the built tool and the real plugin:
// ranges of a render give the whole render's frames byte for byte, wrong ranges are refused
// before anything is written, and chunks that do not make one clip are not joined.

#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A ramp and a tempo, so each frame's values and beat depend on its place in the clip.
std::vector<std::string> clipArgs(const std::vector<std::string>& extra)
{
	std::vector<std::string> args = { "render", "--size", "96x54", "--frames", "24", "--warmup", "6", "--set",
		"Turn=-40..40", "--set", "Speed=0.5..2", "--bpm", "128", "--quiet" };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

std::string readBytes(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(RenderRange, RangesWriteTheWholeRendersFramesByteForByte)
{
	const std::string folder = scratchFolder("range-sequence");
	const ToolRun whole = runTool(clipArgs({ "-o", "whole/f_%02d.png" }), folder);
	ASSERT_EQ(whole.exitCode, 0) << whole.err;
	for (const char* range : { "16:23", "0:7", "8:15" }) {
		const ToolRun part = runTool(clipArgs({ "--range", range, "-o", "parts/f_%02d.png" }), folder);
		ASSERT_EQ(part.exitCode, 0) << range << ": " << part.err;
	}
	const std::vector<std::string> names = filesIn(folder + "/whole");
	ASSERT_EQ(names.size(), 24u);
	EXPECT_EQ(filesIn(folder + "/parts"), names) << "the ranges' files keep their numbers in the clip";
	for (const std::string& name : names) {
		EXPECT_EQ(readBytes(folder + "/parts/" + name), readBytes(folder + "/whole/" + name)) << name;
	}
}

TEST(RenderRange, WrongRangesAreRefusedBeforeAnythingIsWritten)
{
	struct Case {
		const char* range;
		const char* output;
		const char* says;
	};
	const Case cases[] = {
		{ "7:3", "f_%02d.png", "'7:3' is empty: LAST comes before FIRST" },
		{ "3", "f_%02d.png", "'3' must be FIRST:LAST" },
		{ "-1:3", "f_%02d.png", "'-1:3' must be FIRST:LAST" },
		{ "20:24", "f_%02d.png", "--range 20:24: the clip has 24 frames (0 to 23)" },
		{ "0:0", "still.png", "--range: a still is one frame" },
		{ "0:7", "clip.gif", "--range: .gif chunks cannot be joined" },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("range-refused");
		std::vector<std::string> args = { "render", "--size", "32x18", "--warmup", "0", "--range", c.range, "-o",
			c.output };
		if (std::string(c.output) != "still.png")
			args.insert(args.end(), { "--frames", "24" });
		const ToolRun run = runTool(args, folder);
		EXPECT_EQ(run.exitCode, 2) << c.range << " " << c.output;
		EXPECT_NE(run.err.find(c.says), std::string::npos) << c.range << ": wanted \"" << c.says << "\" in\n" << run.err;
		EXPECT_EQ(filesIn(folder), std::vector<std::string>{}) << c.range;
	}
}

// Chunks of one clip, taken in every way that does not make it again: a gap, an overlap, a clip
// that is no chunk, a chunk of another clip.
TEST(JoinCommand, ChunksThatAreNotOneClipAreRefused)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("join-refused");
	for (const char* range : { "0:7", "8:15", "16:23" }) {
		const ToolRun part = runTool(clipArgs({ "--range", range, "-o", std::string("part_") + range + ".mp4" }), folder);
		ASSERT_EQ(part.exitCode, 0) << part.err;
	}
	std::vector<std::string> other = clipArgs({ "--range", "8:15", "-o", "other.mp4" });
	other[2] = "64x36";
	ASSERT_EQ(runTool(other, folder).exitCode, 0);
	ASSERT_EQ(runTool(clipArgs({ "-o", "whole.mp4" }), folder).exitCode, 0);

	struct Case {
		std::vector<std::string> chunks;
		const char* says;
	};
	const Case cases[] = {
		{ { "part_0:7.mp4", "part_16:23.mp4" }, "frames 8 to 15 of 24 are in no chunk" },
		{ { "part_8:15.mp4", "part_16:23.mp4" }, "frames 0 to 7 of 24 are in no chunk" },
		{ { "part_0:7.mp4", "part_8:15.mp4" }, "frames 16 to 23 of 24 are in no chunk" },
		{ { "part_0:7.mp4", "part_8:15.mp4", "part_8:15.mp4", "part_16:23.mp4" }, "frames 8 to 15 are in both" },
		{ { "part_0:7.mp4", "whole.mp4" }, "whole.mp4: not a chunk of `emberlich render --range`" },
		{ { "part_0:7.mp4", "other.mp4", "part_16:23.mp4" }, "other.mp4 is not of the clip" },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = { "join", "-o", "joined.mp4" };
		args.insert(args.end(), c.chunks.begin(), c.chunks.end());
		const ToolRun run = runTool(args, folder);
		EXPECT_EQ(run.exitCode, 2) << c.says;
		EXPECT_NE(run.err.find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in\n" << run.err;
		EXPECT_FALSE(std::ifstream(folder + "/joined.mp4")) << c.says;
	}
}

}  // namespace
