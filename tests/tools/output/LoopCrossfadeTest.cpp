// A loop's crossfade in-process: how many frames it takes, its weights, and the mix of held
// frames into the clip's last ones.

#include "tools/output/LoopCrossfade.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks the three steps of a loop's crossfade: choosing how many frames to blend, weighting each
// one, and mixing held frames into the clip's last ones. loopBlendFrames gives a length or a
// refusal with a message. loopHeadWeight then runs from 0 to 1 over that length, and LoopCrossfade
// applies it to RGBA bytes with premultiplied colour. Held frames must be handed over in order
// before mixing, because the first one held pairs with the first blended frame.
TEST(LoopCrossfade, BlendLengthIsAQuarterUpToASecondOrAsAsked)
{
	struct Case {
		const char* name;
		long frames;
		double fps;
		std::optional<double> seconds;
		tools::ImageSize size;
		long want;               // 0: refused
		const char* inMessage;   // when refused
	};
	// Unasked, the blend is a quarter of the clip, at most one second: 48 frames give 12, while
	// 150 would give 37 and stop at 30. Asked, it is seconds times fps: 0.8 s gives 24, exactly
	// half of 48 and allowed, and 0.9 s gives 27 and is refused. Tiny results rise to one frame.
	// In the last row 120 frames is within half of 480, but at 8192 x 8192 and four bytes a pixel
	// they need 30 GiB.
	const Case cases[] = {
		{ "a quarter of a short clip", 48, 30.0, std::nullopt, { 96, 54 }, 12, "" },
		{ "a long clip stops at a second", 150, 30.0, std::nullopt, { 96, 54 }, 30, "" },
		{ "a second at 60 fps", 600, 60.0, std::nullopt, { 96, 54 }, 60, "" },
		{ "two frames mix one", 2, 30.0, std::nullopt, { 96, 54 }, 1, "" },
		{ "asked in seconds", 48, 30.0, 0.2, { 96, 54 }, 6, "" },
		{ "asked for half the clip", 48, 30.0, 0.8, { 96, 54 }, 24, "" },
		{ "a blink is still one frame", 48, 30.0, 0.001, { 96, 54 }, 1, "" },
		{ "one frame does not loop", 1, 30.0, std::nullopt, { 96, 54 }, 0, "at least 2 frames" },
		{ "more than half the clip", 48, 30.0, 0.9, { 96, 54 }, 0, "27 frames, more than half of the 48" },
		{ "more held frames than memory", 480, 30.0, 4.0, { 8192, 8192 }, 0, "GB of memory" },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::optional<long> blend = tools::loopBlendFrames(c.frames, c.fps, c.seconds, c.size, &error);
		if (c.want == 0) {
			EXPECT_FALSE(blend) << c.name;
			EXPECT_NE(error.find(c.inMessage), std::string::npos) << c.name << ": " << error;
		} else {
			EXPECT_EQ(blend, std::optional<long>(c.want)) << c.name << ": " << error;
		}
	}
}

TEST(LoopCrossfade, WeightsRiseSmoothlyFromTheDrawnFrameToTheHeldOne)
{
	// Lengths start at 2 because a blend of one frame cannot have both a first weight of 0 and a
	// last weight of 1.
	for (const long blend : { 2L, 3L, 12L, 30L }) {
		EXPECT_DOUBLE_EQ(tools::loopHeadWeight(0, blend), 0.0) << blend;
		EXPECT_DOUBLE_EQ(tools::loopHeadWeight(blend - 1, blend), 1.0) << blend;
		for (long at = 1; at < blend; ++at) {
			EXPECT_GT(tools::loopHeadWeight(at, blend), tools::loopHeadWeight(at - 1, blend)) << blend << " " << at;
			EXPECT_NEAR(tools::loopHeadWeight(at, blend) + tools::loopHeadWeight(blend - 1 - at, blend), 1.0, 1e-12)
				<< blend << " " << at;
		}
	}
	// Smoothstep: slow at both ends, steepest in the middle.
	EXPECT_LT(tools::loopHeadWeight(1, 30), 0.5 / 29.0);
	// Step 1 of 3 is its own mirror image, so the symmetry above forces exactly one half.
	EXPECT_NEAR(tools::loopHeadWeight(1, 3), 0.5, 1e-12);
	// A single blended frame is both first and last. The held frame wins, so the clip still ends
	// on it.
	EXPECT_DOUBLE_EQ(tools::loopHeadWeight(0, 1), 1.0);
}

TEST(LoopCrossfade, LastFramesMixPremultipliedIntoTheHeldOnes)
{
	// Five frames, three mixed: frame 2 as drawn, frame 3 halfway, frame 4 the held frame.
	tools::LoopCrossfade loop(5, 3);
	const std::vector<std::uint8_t> tail = { 200, 100, 0, 200, 0, 0, 0, 0 };
	// Held frame 0 meets clip frame 2 at weight 0, so its 255s must leave no trace in the result.
	loop.hold({ 0, 0, 40, 40, 255, 255, 255, 255 });
	loop.hold({ 0, 0, 40, 40, 10, 20, 30, 30 });
	loop.hold({ 1, 2, 3, 4, 5, 6, 7, 8 });
	struct Case {
		long frame;
		std::vector<std::uint8_t> want;
	};
	// Frames 0 and 1 lie before the blend and stay as drawn. Frame 3 has weight one half: the
	// first pixel's 200, 100, 0, 200 and 0, 0, 40, 40 average to 100, 50, 20, 120. Alpha is mixed
	// just like colour.
	const Case cases[] = {
		{ 0, tail },
		{ 1, tail },
		{ 2, tail },
		{ 3, { 100, 50, 20, 120, 5, 10, 15, 15 } },
		{ 4, { 1, 2, 3, 4, 5, 6, 7, 8 } },
	};
	for (const Case& c : cases) {
		std::vector<std::uint8_t> pixels = tail;
		loop.mixInto(c.frame, &pixels);
		EXPECT_EQ(pixels, c.want) << "frame " << c.frame;
	}
}

TEST(LoopCrossfade, MixKeepsColourWithinAlpha)
{
	// Premultiplied colour never exceeds its alpha; a mix of two such pixels must not either,
	// or the writer's division by alpha would overflow.
	tools::LoopCrossfade loop(40, 30);
	std::vector<std::uint8_t> head;
	std::vector<std::uint8_t> tail;
	// Each pair of pixels is valid before mixing, with no colour above its alpha. The head's third
	// channel equals its alpha, the tightest case, where rounding colour and alpha differently
	// would show.
	for (int alpha = 0; alpha < 256; alpha += 5) {
		for (int colour = 0; colour <= alpha; colour += 7) {
			head.insert(head.end(), { static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(alpha / 2),
										static_cast<std::uint8_t>(alpha), static_cast<std::uint8_t>(alpha) });
			// The tail's alpha falls as the head's colour rises, so unlike pixels meet. Colour 70
			// with alpha 100 gives a tail alpha of 185 and a first channel of 185 * 100 / 255 =
			// 72.
			const int tailAlpha = 255 - colour;
			tail.insert(tail.end(), { static_cast<std::uint8_t>(tailAlpha * alpha / 255),
										static_cast<std::uint8_t>(tailAlpha / 3), static_cast<std::uint8_t>(0),
										static_cast<std::uint8_t>(tailAlpha) });
		}
	}
	for (int at = 0; at < 30; ++at)
		loop.hold(head);
	// Frames 10 to 39 are the last 30 of 40, so each weight from 0 to 1 is tried on the same
	// pixels.
	for (long frame = 10; frame < 40; ++frame) {
		std::vector<std::uint8_t> pixels = tail;
		loop.mixInto(frame, &pixels);
		for (std::size_t pixel = 0; pixel < pixels.size(); pixel += 4) {
			for (std::size_t channel = 0; channel < 3; ++channel)
				ASSERT_LE(pixels[pixel + channel], pixels[pixel + 3]) << "frame " << frame << " pixel " << pixel / 4;
		}
	}
}

}  // namespace
