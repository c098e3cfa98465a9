// emberlich-farm, as built beside the tool, with GNU parallel and local job slots: a clip with a
// track, split into ranges, rendered, joined, with the sound laid over the whole, against the same
// clip rendered whole; refusals before any job starts; a failed range and a stopped farm leave no
// chunks behind and no job running.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <csignal>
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

bool farmCanRun()
{
	return !tools::findOnPath("ffmpeg").empty() && !tools::findOnPath("parallel").empty();
}

// The farm in `folder` with `args`, to its end.
ToolRun runFarm(const std::vector<std::string>& args, const std::string& folder)
{
	std::vector<std::string> command = { EMBERLICH_FARM_PATH };
	command.insert(command.end(), args.begin(), args.end());
	return waitForTool(startCommand(command, folder));
}

// Renders of `folder`'s clip still running: the farm's jobs name it in their command lines.
std::string rendersStillRunning(const std::string& folder)
{
	return commandOutput("pgrep -a -f -- '[-]-range .*" + folder + "' || true");
}

TEST(RenderFarm, TwoJobsWriteTheWholeClipWithItsSound)
{
	if (!farmCanRun())
		GTEST_SKIP() << "needs ffmpeg and GNU parallel";
	const std::string folder = scratchFolder("render-farm");
	audiofixture::ClickTrack clicks;
	clicks.silence = 0.2;
	clicks.loud = 0.6;
	audiofixture::writeWav(folder + "/track.wav", audiofixture::clickTrack(clicks));
	const std::string render = " --size 96x54 --fps 30 --warmup 6 --set Turn=-40..40 --set 'Palette=Blue Flame' "
							   "--audio track.wav";
	const std::string farm = "cd '" + folder + "' && '" EMBERLICH_FARM_PATH "' -j 2 --chunks 3 --" + render +
							 " -o farm.mp4 2>&1";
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

TEST(RenderFarm, AnswersHelpAndVersion)
{
	const std::string folder = scratchFolder("render-farm-help");
	const ToolRun help = runFarm({ "--help" }, folder);
	EXPECT_EQ(help.exitCode, 0) << help.err;
	EXPECT_NE(help.out.find("Usage: emberlich-farm"), std::string::npos) << help.out;
	const ToolRun version = runFarm({ "--version" }, folder);
	EXPECT_EQ(version.exitCode, 0) << version.err;
	EXPECT_EQ(version.out, "emberlich-farm " EMBERLICH_VERSION "\n");
}

TEST(RenderFarm, RefusesABadCommandLineOrSettingBeforeAnyJobStarts)
{
	if (!farmCanRun())
		GTEST_SKIP() << "needs ffmpeg and GNU parallel";
	const struct {
		const char* name;
		std::vector<std::string> args;
		const char* says;
	} cases[] = {
		{ "no render options", { "-j", "2" }, "no render options" },
		{ "no job slots", { "-j", "0", "--", "-o", "farm.mp4" }, "-j wants a whole number" },
		{ "chunks not a number", { "--chunks", "x", "--", "-o", "farm.mp4" }, "--chunks wants a whole number" },
		{ "a value missing", { "--chunks" }, "--chunks needs a value" },
		{ "an unknown option", { "--frames", "3", "-o", "farm.mp4" }, "unknown option '--frames'" },
		{ "a range of its own", { "--", "--range", "0:3", "-o", "farm.mp4" }, "leave --range out" },
		{ "a GIF", { "--", "--size", "96x54", "-o", "farm.gif" }, "GIF cannot be split" },
		{ "a parameter misspelt", { "--", "--size", "96x54", "--set", "Trun=3", "-o", "farm.mp4" }, "Trun" },
		{ "a value out of range", { "--", "--size", "96x54", "--set", "Size=7", "-o", "farm.mp4" }, "Size" },
	};
	for (const auto& c : cases) {
		const std::string folder = scratchFolder("render-farm-refused");
		const ToolRun run = runFarm(c.args, folder);
		EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.err;
		EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
		EXPECT_EQ(run.err.find("chunks on"), std::string::npos) << c.name << ": no job started: " << run.err;
		EXPECT_EQ(filesIn(folder), std::vector<std::string>{}) << c.name << ": no chunk folder, no clip";
	}
}

TEST(RenderFarm, AFailedRangeLeavesNoChunksAndExits1)
{
	if (!farmCanRun())
		GTEST_SKIP() << "needs ffmpeg and GNU parallel";
	const std::string folder = scratchFolder("render-farm-failed");
	const std::string clip = folder + "/farm.mp4";
	const StartedTool farm = startCommand({ EMBERLICH_FARM_PATH, "-j", "1", "--chunks", "6", "--", "--size", "96x54",
											"--warmup", "2", "--frames", "36", "-o", clip },
		folder);
	// Once the first range is in, the chunk folder becomes a file: the next ranges cannot write.
	const std::string chunks = folder + "/.farm.mp4.chunks";
	ASSERT_TRUE(waitWhileRunning(farm.process, 120, [&] {
		return errorsSoFar(farm).find("1 of 6 chunks") != std::string::npos;
	})) << errorsSoFar(farm);
	ASSERT_EQ(commandOutput("rm -rf '" + chunks + "' && touch '" + chunks + "' && echo moved"), "moved\n");
	const ToolRun run = waitForTool(farm);
	EXPECT_EQ(run.exitCode, 1) << run.err;
	EXPECT_NE(run.err.find("a range failed"), std::string::npos) << run.err;
	EXPECT_EQ(filesIn(folder), std::vector<std::string>{}) << run.err;
	EXPECT_EQ(rendersStillRunning(folder), "");
}

TEST(RenderFarm, AStoppedFarmStopsItsJobsAndLeavesNoChunks)
{
	if (!farmCanRun())
		GTEST_SKIP() << "needs ffmpeg and GNU parallel";
	const struct {
		int signal;
		int exitCode;
	} cases[] = { { SIGTERM, 143 }, { SIGINT, 130 } };
	for (const auto& c : cases) {
		const std::string folder = scratchFolder("render-farm-stopped");
		const StartedTool farm = startCommand({ EMBERLICH_FARM_PATH, "-j", "2", "--chunks", "8", "--", "--size",
												"96x54", "--warmup", "2", "--frames", "48", "-o", folder + "/farm.mp4" },
			folder);
		ASSERT_TRUE(waitWhileRunning(farm.process, 120, [&] {
			return errorsSoFar(farm).find("1 of 8 chunks") != std::string::npos;
		})) << errorsSoFar(farm);
		// Only the farm is told, as a service manager or `kill` would; it stops its jobs itself.
		ASSERT_EQ(kill(farm.process, c.signal), 0);
		const ToolRun run = waitForTool(farm);
		EXPECT_EQ(run.exitCode, c.exitCode) << strsignal(c.signal) << ": " << run.err;
		EXPECT_EQ(filesIn(folder), std::vector<std::string>{}) << strsignal(c.signal) << ": " << run.err;
		EXPECT_EQ(rendersStillRunning(folder), "") << strsignal(c.signal);
	}
}

}  // namespace
