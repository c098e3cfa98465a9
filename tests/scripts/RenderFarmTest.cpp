// scripts/render-farm.sh with GNU parallel and two local job slots: a clip with a track, split
// into ranges, rendered, joined, with the sound laid over the whole, against the same clip
// rendered whole.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 54;
constexpr int kFrames = 24;
// H.264 at CRF 18 moves a 96x54 frame about 3 levels a channel on average from the picture it
// was given (measured here: 2.9 to 3.3); two encodes of the same frames, whole and in chunks
// without scene-cut keyframes, may differ by as much.
constexpr double kMeanLevelsApart = 4.0;

std::string readBytes(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string decodedFrames(const std::string& clip, const std::string& raw)
{
	const std::string command = "ffmpeg -v error -y -i '" + clip + "' -f rawvideo -pix_fmt rgb24 '" + raw + "' 2>&1";
	EXPECT_EQ(commandOutput(command), "") << command;
	return readBytes(raw);
}

TEST(RenderFarm, TwoJobsWriteTheWholeClipWithItsSound)
{
	if (tools::findOnPath("ffmpeg").empty() || tools::findOnPath("parallel").empty())
		GTEST_SKIP() << "needs ffmpeg and GNU parallel";
	const std::string folder = scratchFolder("render-farm");
	audiofixture::ClickTrack clicks;
	clicks.silence = 0.2;
	clicks.loud = 0.6;
	audiofixture::writeWav(folder + "/track.wav", audiofixture::clickTrack(clicks));
	const std::string render = " --size 96x54 --fps 30 --warmup 6 --set Turn=-40..40 --set 'Palette=Blue Flame' "
							   "--audio track.wav";
	const std::string farm = "cd '" + folder + "' && EMBERLICH_TOOL='" EMBERLICH_TOOL_PATH "' '" EMBERLICH_SOURCE_DIR
							 "/scripts/render-farm.sh' -j 2 --chunks 3 --" + render + " -o farm.mp4 2>&1";
	const std::string said = commandOutput(farm + "; echo exit $?");
	ASSERT_NE(said.find("exit 0"), std::string::npos) << said;
	EXPECT_NE(said.find("3 of 3 chunks, 24 of 24 frames"), std::string::npos) << said;
	EXPECT_NE(said.find("wrote farm.mp4: 24 frames in 3 chunks on 2 job slots"), std::string::npos) << said;
	EXPECT_EQ(filesIn(folder), (std::vector<std::string>{ "farm.mp4", "track.wav" })) << "the chunks are gone";

	const std::string clip = folder + "/farm.mp4";
	EXPECT_EQ(commandOutput("ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 '" + clip + "'"),
		"video,0.800000\naudio,0.800000\n")
		<< "0.8 s of video and one audio stream as long";
	EXPECT_EQ(commandOutput("ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames "
							"-of csv=p=0 '" + clip + "'"),
		"24\n");
	EXPECT_EQ(commandOutput("ffmpeg -v warning -i '" + clip + "' -f null - 2>&1"), "") << "no timestamp warnings";

	const ToolRun whole = runTool({ "render", "--size", "96x54", "--fps", "30", "--warmup", "6", "--set", "Turn=-40..40",
		"--set", "Palette=Blue Flame", "--audio", "track.wav", "--quiet", "-o", "whole.mp4" }, folder);
	ASSERT_EQ(whole.exitCode, 0) << whole.err;
	const std::string a = decodedFrames(clip, folder + "/farm.rgb");
	const std::string b = decodedFrames(folder + "/whole.mp4", folder + "/whole.rgb");
	const std::size_t frameBytes = kWidth * kHeight * 3;
	ASSERT_EQ(a.size(), frameBytes * kFrames);
	ASSERT_EQ(b.size(), a.size());
	for (int frame = 0; frame < kFrames; ++frame) {
		double sum = 0.0;
		for (std::size_t at = frame * frameBytes; at < (frame + 1) * frameBytes; ++at)
			sum += std::abs(static_cast<int>(static_cast<unsigned char>(a[at])) - static_cast<unsigned char>(b[at]));
		EXPECT_LT(sum / static_cast<double>(frameBytes), kMeanLevelsApart) << "frame " << frame;
	}
}

}  // namespace
