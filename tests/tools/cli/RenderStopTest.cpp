// `emberlich render` stopped by a signal part way: the built tool, as a user runs it, with the
// real plugin and the real ffmpeg.

#include "RenderToolRun.h"

#include "tools/output/VideoPipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Generous bounds for a loaded 2-core machine; reaching one is a failure, never a measurement.
constexpr int kStartLimitSeconds = 120;
constexpr int kStopLimitSeconds = 120;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// More frames than any run reaches before the signal, so the tool is always mid-render.
constexpr const char* kManyFrames = "100000";

bool exists(const std::string& path)
{
	struct stat info {};
	return stat(path.c_str(), &info) == 0;
}

// ffmpeg has opened the hidden clip it writes before the rename, and put something in it.
bool clipUnderWay(const std::string& folder, const std::string& name)
{
	for (const std::string& file : filesIn(folder)) {
		struct stat info {};
		if (file.rfind("." + name + ".part", 0) == 0 && stat((folder + "/" + file).c_str(), &info) == 0
			&& info.st_size > 0)
			return true;
	}
	return false;
}

std::string frameName(int number)
{
	char name[32];
	std::snprintf(name, sizeof name, "fire_%04d.png", number);
	return name;
}

int countLines(const std::string& text)
{
	int lines = 0;
	for (char c : text)
		lines += c == '\n' ? 1 : 0;
	return lines;
}

struct Stop {
	const char* name;
	int signal;
	const char* signalName;
	bool toGroup;  // as a terminal's Ctrl-C, which reaches every process of the foreground job
};

const Stop kStops[] = {
	{ "Ctrl-C", SIGINT, "SIGINT", true },
	{ "kill -TERM", SIGTERM, "SIGTERM", false },
	{ "a closed terminal", SIGHUP, "SIGHUP", true },
	{ "Ctrl-\\", SIGQUIT, "SIGQUIT", true },
	{ "a timer", SIGALRM, "SIGALRM", false },
};

struct StoppedRun {
	ToolRun run;
	pid_t process = -1;
};

// The running process whose command line names the hidden clip of the tool `process`: its
// ffmpeg; -1 when there is none.
pid_t encoderOf(pid_t process)
{
	const std::string partial = ".part" + std::to_string(process) + ".";
	for (const std::string& entry : filesIn("/proc")) {
		if (entry.find_first_not_of("0123456789") != std::string::npos)
			continue;
		std::ifstream file("/proc/" + entry + "/cmdline", std::ios::binary);
		const std::string commandLine((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		if (commandLine.find(partial) != std::string::npos)
			return static_cast<pid_t>(std::stol(entry));
	}
	return -1;
}

// Starts a long render into a fresh folder, waits until `underWay` says it is writing, sends the
// signal and checks how the tool ended. The folder is left for the caller to look into.
StoppedRun stopMidRender(const Stop& stop, const std::string& output, const std::string& folder,
	const std::function<bool()>& underWay)
{
	const StartedTool tool = startTool(
		{ "render", "--size", "64x36", "--warmup", "0", "--frames", kManyFrames, "--quiet", "-o", output }, folder);
	if (tool.process <= 0)
		return StoppedRun();
	const bool started = waitWhileRunning(tool.process, kStartLimitSeconds, underWay);
	if (started)
		kill(stop.toGroup ? -tool.process : tool.process, stop.signal);
	waitWhileRunning(tool.process, kStopLimitSeconds, [] { return false; });
	if (stillRunning(tool.process)) {
		ADD_FAILURE() << stop.name << " " << output << ": still running " << kStopLimitSeconds << " s after the signal";
		kill(-tool.process, SIGKILL);
	}
	const ToolRun run = waitForTool(tool);
	EXPECT_TRUE(started) << stop.name << " " << output << ": never started writing\n" << run.err;

	EXPECT_EQ(run.killedBy, 0) << stop.name << " " << output << ": ended by signal " << run.killedBy
							   << " instead of stopping\n" << run.err;
	EXPECT_EQ(run.exitCode, 128 + stop.signal) << stop.name << " " << output << "\n" << run.err;
	EXPECT_EQ(run.out.find("wrote"), std::string::npos) << stop.name << " " << output << ": " << run.out;
	EXPECT_EQ(run.err.rfind("emberlich render: stopped by " + std::string(stop.signalName), 0), 0u)
		<< stop.name << " " << output << ": " << run.err;
	EXPECT_EQ(countLines(run.err), 1) << stop.name << " " << output << ": wanted one line, got\n" << run.err;
	return { run, tool.process };
}

TEST(RenderCommand, ClipStoppedBySignalLeavesNoFileAndNoEncoder)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	for (const Stop& stop : kStops) {
		const std::string folder = scratchFolder("stop-clip");
		const StoppedRun stopped =
			stopMidRender(stop, "clip.mp4", folder, [&] { return clipUnderWay(folder, "clip.mp4"); });
		const std::vector<std::string> files = filesIn(folder);
		EXPECT_TRUE(files.empty()) << stop.name << ": left " << files.front();
		EXPECT_NE(stopped.run.err.find("clip.mp4 was not written"), std::string::npos)
			<< stop.name << ": " << stopped.run.err;
		EXPECT_EQ(encoderOf(stopped.process), -1) << stop.name << ": ffmpeg still running";
	}
}

TEST(RenderCommand, ClipWhoseEncoderDiesFailsWithAMessageAndLeavesNothing)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("dead-encoder");
	const StartedTool tool = startTool(
		{ "render", "--size", "64x36", "--warmup", "0", "--frames", kManyFrames, "--quiet", "-o", "clip.mp4" }, folder);
	ASSERT_GT(tool.process, 0);
	pid_t encoder = -1;
	waitWhileRunning(tool.process, kStartLimitSeconds,
		[&] { return clipUnderWay(folder, "clip.mp4") && (encoder = encoderOf(tool.process)) > 0; });
	if (encoder > 0)
		kill(encoder, SIGKILL);
	waitWhileRunning(tool.process, kStopLimitSeconds, [] { return false; });
	if (stillRunning(tool.process)) {
		ADD_FAILURE() << "still running " << kStopLimitSeconds << " s after ffmpeg died";
		kill(-tool.process, SIGKILL);
	}
	const ToolRun run = waitForTool(tool);
	ASSERT_GT(encoder, 0) << "ffmpeg never started writing\n" << run.err;
	EXPECT_EQ(run.killedBy, 0) << "ended by signal " << run.killedBy << "\n" << run.err;
	EXPECT_EQ(run.exitCode, 1) << run.err;
	EXPECT_EQ(run.err.rfind("emberlich render: ffmpeg stopped taking frames while writing clip.mp4", 0), 0u) << run.err;
	const std::vector<std::string> files = filesIn(folder);
	EXPECT_TRUE(files.empty()) << "left " << files.front();
}

// SIGKILL cannot be caught: the killed render's hidden clip stays until the next render of the
// same name, which finds its writer gone and removes it.
TEST(RenderCommand, HiddenClipOfAKilledRenderGoesAtTheNextRenderOfIt)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("killed-clip");
	const StartedTool tool = startTool(
		{ "render", "--size", "64x36", "--warmup", "0", "--frames", kManyFrames, "--quiet", "-o", "clip.mp4" }, folder);
	ASSERT_GT(tool.process, 0);
	const bool started = waitWhileRunning(tool.process, kStartLimitSeconds,
		[&] { return clipUnderWay(folder, "clip.mp4") && encoderOf(tool.process) > 0; });
	kill(-tool.process, SIGKILL);
	waitForTool(tool);
	ASSERT_TRUE(started) << "ffmpeg never started writing";
	// ffmpeg, in a group of its own, sees its input end and closes the hidden clip.
	const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(kStopLimitSeconds);
	while (encoderOf(tool.process) > 0 && std::chrono::steady_clock::now() < limit)
		std::this_thread::sleep_for(kPollInterval);
	ASSERT_EQ(encoderOf(tool.process), -1) << "ffmpeg still running " << kStopLimitSeconds << " s after the render died";
	const std::string leftover = ".clip.mp4.part" + std::to_string(tool.process) + ".mp4";
	ASSERT_EQ(filesIn(folder), std::vector<std::string>{ leftover }) << "the killed render left no hidden clip";

	const ToolRun again = runTool(
		{ "render", "--size", "64x36", "--warmup", "0", "--frames", "3", "--quiet", "-o", "clip.mp4" }, folder);
	ASSERT_EQ(again.exitCode, 0) << again.err;
	EXPECT_EQ(filesIn(folder), std::vector<std::string>{ "clip.mp4" });
}

TEST(RenderCommand, SequenceStoppedBySignalKeepsTheWholeFramesItNames)
{
	for (const Stop& stop : kStops) {
		const std::string folder = scratchFolder("stop-sequence");
		const ToolRun run =
			stopMidRender(stop, "fire_%04d.png", folder, [&] { return exists(folder + "/" + frameName(2)); }).run;
		// Frames 0 to N-1, each whole, nothing else, and N named in the message.
		const std::vector<std::string> files = filesIn(folder);
		const int kept = static_cast<int>(files.size());
		EXPECT_GE(kept, 3) << stop.name;
		for (int number = 0; number < kept; ++number) {
			ASSERT_EQ(files[static_cast<std::size_t>(number)], frameName(number)) << stop.name << ": unexpected file";
			const tools::RgbaImage frame = loadPng(folder + "/" + frameName(number));
			EXPECT_EQ(frame.width, 64) << stop.name << ": " << frameName(number);
			EXPECT_EQ(frame.height, 36) << stop.name << ": " << frameName(number);
		}
		const std::string keptText =
			"kept " + std::to_string(kept) + " frames, " + frameName(0) + " to " + frameName(kept - 1);
		EXPECT_NE(run.err.find(keptText), std::string::npos) << stop.name << ": wanted \"" << keptText << "\" in\n"
															 << run.err;
	}
}

}  // namespace

namespace {

// The tool has set its handlers for every stop signal: /proc's mask of caught signals holds them.
bool catchesStopSignals(pid_t process)
{
	std::ifstream status("/proc/" + std::to_string(process) + "/status");
	for (std::string line; std::getline(status, line);) {
		if (line.rfind("SigCgt:", 0) == 0) {
			const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
			unsigned long long wanted = 0;
			for (const Stop& stop : kStops)
				wanted |= 1ull << (stop.signal - 1);
			return (caught & wanted) == wanted;
		}
	}
	return false;
}

// A sheet is drawn before anything is written, so a stop leaves no file, hidden or not, and says
// so in one line, as a stopped still does.
TEST(SheetCommand, StoppedBySignalLeavesNoFileAndSaysSo)
{
	for (const Stop& stop : kStops) {
		const std::string folder = scratchFolder("stop-sheet");
		const StartedTool tool = startTool({ "sheet", "--columns", "Turn=-180:180:64", "--rows", "Palette", "--cell",
			"64x36", "--warmup", "0", "--quiet", "-o", "sheet.png" }, folder);
		ASSERT_GT(tool.process, 0);
		const bool started = waitWhileRunning(tool.process, kStartLimitSeconds, [&] { return catchesStopSignals(tool.process); });
		if (started)
			kill(stop.toGroup ? -tool.process : tool.process, stop.signal);
		waitWhileRunning(tool.process, kStopLimitSeconds, [] { return false; });
		if (stillRunning(tool.process)) {
			ADD_FAILURE() << stop.name << ": still running " << kStopLimitSeconds << " s after the signal";
			kill(-tool.process, SIGKILL);
		}
		const ToolRun run = waitForTool(tool);
		ASSERT_TRUE(started) << stop.name << ": never caught the stop signals\n" << run.err;
		EXPECT_EQ(run.killedBy, 0) << stop.name << ": ended by signal " << run.killedBy << "\n" << run.err;
		EXPECT_EQ(run.exitCode, 128 + stop.signal) << stop.name << "\n" << run.err;
		EXPECT_EQ(run.err.rfind("emberlich sheet: stopped by " + std::string(stop.signalName), 0), 0u)
			<< stop.name << ": " << run.err;
		EXPECT_NE(run.err.find("sheet.png was not written"), std::string::npos) << stop.name << ": " << run.err;
		EXPECT_EQ(countLines(run.err), 1) << stop.name << ": " << run.err;
		const std::vector<std::string> files = filesIn(folder);
		EXPECT_TRUE(files.empty()) << stop.name << ": left " << files.front();
	}
}

}  // namespace
