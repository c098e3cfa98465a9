// Frames read back from GL turned into pictures: rows flipped, colour unpremultiplied.

#include "tools/image/RgbaImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RgbaImage, GlFramesAreFlippedAndUnpremultiplied)
{
	// Two rows as GL gives them: the bottom row first.
	const std::vector<std::uint8_t> gl = {
		100, 50, 0, 200, /* bottom */
		0, 0, 0, 0,      /* top: nothing */
	};
	const tools::RgbaImage straight = tools::straightFromGlFrame(gl, 1, 2);
	const std::vector<std::uint8_t> wantStraight = { 0, 0, 0, 0, 128, 64, 0, 200 };
	EXPECT_EQ(straight.pixels, wantStraight);
	const tools::RgbaImage overBlack = tools::overBlackFromGlFrame(gl, 1, 2);
	const std::vector<std::uint8_t> wantOverBlack = { 0, 0, 0, 255, 100, 50, 0, 255 };
	EXPECT_EQ(overBlack.pixels, wantOverBlack);
}

}  // namespace
