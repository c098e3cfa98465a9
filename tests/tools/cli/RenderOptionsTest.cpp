// `emberlich render`'s command line, parsed in-process.

#include "tools/cli/RenderOptions.h"
#include "tools/session/PluginLocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Both tests hand parseRenderOptions the arguments that follow the word render and look at what
// comes back: an optional set of options, and an error text when there is none. No tool is started
// and no file is made, so the names in the rows are only text. The table covers one outcome per
// row, while the second test covers what several options leave behind together.
TEST(RenderOptions, CommandLinesParseToTheirValuesOrAnError)
{
	struct Case {
		const char* name;
		Args args;
		// A fragment is enough: it is searched for within the whole message. Rows that expect an
		// error leave the fields below at their defaults, which are then not compared.
		const char* error = nullptr;  // null: parses
		int width = 0;
		int height = 0;
		long frames = 0;
		// Compared exactly, so 29.97 must come back as 30000/1001 (29.97003), not as the decimal
		// typed.
		double fps = 0.0;
		// The default is two seconds of steps: 60 at 30 fps, 120 at 60 fps. A step is at most 0.1
		// s, so 5 fps needs 20 frames, not 10.
		long warmUp = 0;
		const char* output = nullptr;
	};
	// Limits are inclusive, so rows come in pairs around them: 16384 parses and 16385 does not, 20
	// and 300 bpm parse, 19.9 and 300.5 do not. A later good value replaces an earlier good one,
	// but does not excuse an earlier bad one. The tempo rows show only that the value is accepted,
	// since the table has no column for it.
	const Case cases[] = {
		{ "defaults", {}, nullptr, 1280, 720, 1, 30.0, 60, "emberlich.png" },
		{ "size, frames and output", { "--size", "192x108", "--frames", "12", "-o", "f_%03d.png" }, nullptr, 192, 108,
			12, 30.0, 60, "f_%03d.png" },
		{ "largest size", { "--size", "16384x16384" }, nullptr, 16384, 16384, 1, 30.0, 60, "emberlich.png" },
		{ "warm-up follows the rate", { "--fps", "60" }, nullptr, 1280, 720, 1, 60.0, 120, "emberlich.png" },
		{ "below 10 fps the step stays 0.1 s", { "--fps", "5" }, nullptr, 1280, 720, 1, 5.0, 20, "emberlich.png" },
		{ "explicit warm-up", { "--warmup", "0", "--output", "a.gif" }, nullptr, 1280, 720, 1, 30.0, 0, "a.gif" },
		{ "the last of a repeated option wins", { "--frames", "2", "--frames=3" }, nullptr, 1280, 720, 3, 30.0, 60,
			"emberlich.png" },
		{ "29.97 is the NTSC rate", { "--fps", "29.97" }, nullptr, 1280, 720, 1, 30000.0 / 1001.0, 60,
			"emberlich.png" },
		{ "59.94 is the NTSC rate", { "--fps", "59.94" }, nullptr, 1280, 720, 1, 60000.0 / 1001.0, 120,
			"emberlich.png" },
		{ "size 0", { "--size", "0x720" }, "--size: '0x720' must be WIDTHxHEIGHT" },
		{ "size beyond the limit", { "--size", "1280x16385" }, "from 1 to 16384" },
		{ "negative size", { "--size", "-5x10" }, "from 1 to 16384" },
		{ "size with a unit", { "--size", "1280px720" }, "must be WIDTHxHEIGHT" },
		{ "fractional frames", { "--frames", "2.5" }, "--frames: '2.5' must be a whole number" },
		{ "fps not a number", { "--fps", "fast" }, "--fps: 'fast' must be a number" },
		{ "fps not finite", { "--fps", "inf" }, "--fps: 'inf'" },
		{ "negative warm-up", { "--warmup", "-1" }, "--warmup: '-1'" },
		{ "the slowest tempo", { "--bpm", "20" }, nullptr, 1280, 720, 1, 30.0, 60, "emberlich.png" },
		{ "the fastest tempo", { "--bpm", "300" }, nullptr, 1280, 720, 1, 30.0, 60, "emberlich.png" },
		{ "tempo below the range", { "--bpm", "19.9" }, "--bpm: '19.9' must be a number from 20 to 300" },
		{ "tempo above the range", { "--bpm", "300.5" }, "--bpm: '300.5' must be a number from 20 to 300" },
		{ "tempo range beyond the tempos", { "--audio", "a.wav", "--bpm-range", "10:200" }, "from 20 to 300 bpm" },
		{ "five beats to a bar", { "--audio", "a.wav", "--beats-per-bar", "5" }, "--beats-per-bar: '5' must be 4 or 3" },
		{ "beats to a bar without a track", { "--beats-per-bar", "3" }, "--beats-per-bar: needs --audio" },
		{ "a bad value before a good one", { "--frames", "x", "--frames", "3" }, "--frames: 'x'" },
		{ "blend without a loop", { "--loop-blend", "1" }, "--loop-blend: needs --loop" },
		{ "a loop with a track", { "--loop", "--audio", "a.wav" }, "--loop: a clip with --audio carries the track's sound" },
		{ "a map without a track", { "--beat-map", "Glow=0..2" }, "--beat-map: needs --audio" },
		{ "option without value", { "--size" }, "--size needs a value" },
		{ "stray argument", { "fire.png" }, "unexpected argument 'fire.png'" },
		{ "unknown option", { "--colour" }, "unknown option '--colour'" },
		{ "one value per --set", { "--set", "Turn=1", "Size=1" }, "unexpected argument 'Size=1'" },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::optional<tools::RenderOptions> options = tools::parseRenderOptions(c.args, &error);
		if (c.error) {
			EXPECT_FALSE(options.has_value()) << c.name;
			EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
			// There are no options to read after a refusal, so the field checks must be passed
			// over.
			continue;
		}
		// ASSERT leaves the test here, because reading an empty optional below would be undefined;
		// the remaining rows are then not run.
		ASSERT_TRUE(options.has_value()) << c.name << ": " << error;
		EXPECT_EQ(options->size.width, c.width) << c.name;
		EXPECT_EQ(options->size.height, c.height) << c.name;
		EXPECT_EQ(options->frames, c.frames) << c.name;
		EXPECT_EQ(options->frame.fps, c.fps) << c.name;
		EXPECT_EQ(options->frame.warmUpFrames(), c.warmUp) << c.name;
		EXPECT_EQ(options->output, c.output) << c.name;
		// None of the rows gives --plugin, so each must end up with the default path.
		EXPECT_EQ(options->frame.plugin, tools::defaultPluginPath()) << c.name;
	}
}

// Unlike the single-valued options, where the last one wins, --set gathers its values. Another
// option stands between the two here, to show that they need not be adjacent to stay in order.
TEST(RenderOptions, SetsRepeatInOrderAndTempoAndQuietAreKept)
{
	std::string error;
	const std::optional<tools::RenderOptions> options = tools::parseRenderOptions(
		{ "--set", "Shape=Head", "--bpm", "128", "--set", "Turn=30", "--quiet", "--plugin", "other.so" }, &error);
	ASSERT_TRUE(options.has_value()) << error;
	EXPECT_EQ(options->frame.sets, (Args{ "Shape=Head", "Turn=30" }));
	ASSERT_TRUE(options->frame.bpm.has_value());
	// 128 is exact in a float, so plain equality holds.
	EXPECT_EQ(*options->frame.bpm, 128.0f);
	EXPECT_TRUE(options->frame.quiet);
	EXPECT_EQ(options->frame.plugin, "other.so");
}

}  // namespace
