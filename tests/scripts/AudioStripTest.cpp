// scripts/audio-strip.sh, the picture of the fire coming in with the test track: a small strip,
// drawn from frames of a real render and the levels of a real analysis, is written whole.

#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kTileWidth = 64;
constexpr int kTileHeight = 36;
constexpr int kTiles = 6;
constexpr int kPadding = 4;  // between the tiles

TEST(AudioStrip, DrawsSixLabelledFramesFromARenderAndItsAnalysis)
{
	if (tools::findOnPath("ffmpeg").empty() || tools::findOnPath("ffprobe").empty())
		GTEST_SKIP() << "needs ffmpeg";
	const std::string folder = scratchFolder("audio-strip");
	const std::string strip = folder + "/strip.png";
	const std::string command = "cd '" + folder + "' && EMBERLICH_TOOL='" EMBERLICH_TOOL_PATH "' '" EMBERLICH_SOURCE_DIR
								"/scripts/audio-strip.sh' '' '" + strip + "' "
		+ std::to_string(kTileWidth) + "x" + std::to_string(kTileHeight) + " 2>&1; echo exit $?";
	const std::string said = commandOutput(command);
	ASSERT_NE(said.find("exit 0"), std::string::npos) << said;
	EXPECT_NE(said.find("wrote " + strip), std::string::npos) << said;

	const tools::RgbaImage picture = loadPng(strip);
	EXPECT_EQ(picture.width, kTiles * kTileWidth + (kTiles - 1) * kPadding);
	EXPECT_EQ(picture.height, kTileHeight);
	EXPECT_EQ(commandOutput("ffmpeg -v error -i '" + strip + "' -f null - 2>&1"), "") << "decodes without an error";
}

}  // namespace
