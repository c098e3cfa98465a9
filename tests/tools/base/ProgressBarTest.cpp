// The progress line: frames done, the rate and the time left.

#include "tools/base/ProgressBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProgressBar, LineShowsFramesDoneRateAndTimeLeft)
{
	EXPECT_EQ(tools::progressLine("frames", 0, 60, 0.0, 10), "[----------] 0/60 frames");
	EXPECT_EQ(tools::progressLine("frames", 15, 60, 5.0, 10), "[##--------] 15/60 frames  3.0 fps  15 s left");
	EXPECT_EQ(tools::progressLine("cells", 30, 60, 900.0, 10), "[#####-----] 30/60 cells  0.0 fps  15 min 0 s left");
	EXPECT_EQ(tools::progressLine("frames", 60, 60, 20.0, 10), "[##########] 60/60 frames  3.0 fps");
}

}  // namespace
