// Tracks a user might hand any command that reads one, through the built tool: samples that are
// not numbers, offsets, files with no sound, names that look like ffmpeg's protocols, and a stop
// signal while a long track is read.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<float> tone(double seconds, float offset = 0.0f)
{
	std::vector<float> samples;
	audiofixture::appendTone(&samples, 80.0, 0.5, seconds);
	for (float& sample : samples)
		sample += offset;
	return samples;
}

// The largest "level" of an analyse table (the sixth column), from its rows after the header.
double loudestLevel(const std::string& path)
{
	std::ifstream file(path);
	std::string line;
	std::getline(file, line);
	double loudest = -1.0;
	while (std::getline(file, line)) {
		std::istringstream cells(line);
		std::string cell;
		for (int column = 0; column <= 5 && std::getline(cells, cell, ','); ++column) {
		}
		loudest = std::max(loudest, std::stod(cell));
	}
	return loudest;
}

struct TrackCase {
	const char* name;
	std::vector<float> samples;
	const char* warns;  // on standard error; empty for no warning
	double loudest;     // of analyse's level, within 0.05
};

// Every command that reads a track hears these the same way, and none crashes.
TEST(TrackInput, NotNumbersAndOffsetsAreSilenceInEveryCommand)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	std::vector<float> withNaN = tone(2.0);
	withNaN[1000] = kNaN;
	withNaN[2000] = kInf;
	withNaN[3000] = -kInf;
	const TrackCase cases[] = {
		{ "three bad samples in a tone", withNaN, "3 samples of track.wav were not numbers (NaN or infinite) and count as silence", 1.0 },
		{ "all NaN", std::vector<float>(2 * 44100, kNaN), "88200 samples of track.wav were not numbers", 0.0 },
		{ "pure DC", std::vector<float>(2 * 44100, 0.5f), "", 0.0 },
		{ "DC under a tone", tone(2.0, 0.3f), "", 1.0 },
	};
	for (const TrackCase& c : cases) {
		const std::string folder = scratchFolder("track-input");
		audiofixture::writeFloatWav(folder + "/track.wav", c.samples);

		const ToolRun analysed = runTool({ "analyse", "track.wav", "--csv", "table.csv" }, folder);
		ASSERT_EQ(analysed.exitCode, 0) << c.name << ": " << analysed.err;
		EXPECT_NEAR(loudestLevel(folder + "/table.csv"), c.loudest, 0.05) << c.name;

		const ToolRun rendered = runTool({ "render", "--size", "64x36", "--warmup", "0", "--frames", "2", "--audio",
											 "track.wav", "-o", "frames/f_%02d.png" },
			folder);
		EXPECT_EQ(rendered.exitCode, 0) << c.name << ": " << rendered.err;

		const ToolRun counted = runTool({ "render", "--audio", "track.wav", "--count-frames", "-o", "clip.mp4" }, folder);
		EXPECT_EQ(counted.exitCode, 0) << c.name << ": " << counted.err;
		EXPECT_EQ(counted.out, "60\n") << c.name;

		for (const ToolRun* run : { &analysed, &rendered }) {
			if (*c.warns == '\0')
				EXPECT_EQ(run->err.find("not a"), std::string::npos) << c.name << ": " << run->err;
			else
				EXPECT_EQ(occurrences(run->err, c.warns), 1) << c.name << ": " << run->err;
		}
	}
}

struct MessageCase {
	const char* name;
	std::vector<std::string> args;
	int exitCode;
	const char* says;  // the start of the tool's one line on standard error, or of its output
};

TEST(TrackInput, MessagesNameTheFileAndWhatIsWrong)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("track-messages");
	// A clip with no sound, and tracks named as ffmpeg's protocols would be.
	commandOutput("cd '" + folder + "' && ffmpeg -v error -f lavfi -i testsrc=d=1:s=64x36 -y clip.webm 2>&1");
	audiofixture::writeWav(folder + "/pipe:0", tone(1.0));
	audiofixture::writeWav(folder + "/file:x.wav", tone(1.0));
	const MessageCase cases[] = {
		{ "analyse, no sound", { "analyse", "clip.webm" }, 2, "emberlich analyse: clip.webm holds no audio stream" },
		{ "render, no sound", { "render", "--audio", "clip.webm", "-o", "f.png" }, 2,
			"emberlich render: clip.webm holds no audio stream" },
		{ "count, no sound", { "render", "--audio", "clip.webm", "--count-frames", "-o", "c.mp4" }, 2,
			"emberlich render: clip.webm holds no audio stream" },
		{ "analyse pipe:0", { "analyse", "pipe:0", "-q" }, 0, "" },
		{ "count pipe:0", { "render", "--audio", "pipe:0", "--count-frames", "-o", "c.mp4" }, 0, "" },
		{ "analyse file:x.wav", { "analyse", "file:x.wav", "-q" }, 0, "" },
	};
	for (const MessageCase& c : cases) {
		const ToolRun run = runTool(c.args, folder);
		EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
		if (*c.says != '\0') {
			EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << c.name << ": " << run.err;
		}
		if (c.exitCode == 0) {
			EXPECT_EQ(run.err, "") << c.name;
		}
	}
	EXPECT_EQ(runTool({ "render", "--audio", "pipe:0", "--count-frames", "-o", "c.mp4" }, folder).out, "30\n");
}

struct ListenCase {
	const char* name;
	const char* driver;  // SDL_AUDIODRIVER
	std::vector<std::string> args;
	const char* says;    // the start of the one line on standard error
};

// What `view --listen` says when it cannot listen: the device, where to find the others, and
// nothing of what ALSA mutters on a machine with no sound card. Both fail before any window.
TEST(TrackInput, ListeningThatCannotStartSaysWhyInOneLine)
{
	const std::string folder = scratchFolder("listen-messages");
	const ListenCase cases[] = {
		{ "a number SDL does not list", "disk", { "view", "--listen", "3" },
			"emberlich view: there is no capture device 3: SDL's disk driver lists only 0; emberlich view "
			"--list-devices lists them" },
		{ "a name SDL cannot open", "disk", { "view", "--listen", "nowhere" },
			"emberlich view: cannot listen to 'nowhere'" },
		{ "ALSA with no sound card", "alsa", { "view", "--listen", "hw:7" }, "emberlich view: cannot listen to 'hw:7'" },
		{ "ALSA's default with no sound card", "alsa", { "view", "--listen" }, "emberlich view: " },
	};
	for (const ListenCase& c : cases) {
		setenv("SDL_AUDIODRIVER", c.driver, 1);
		setenv("SDL_DISKAUDIOFILEIN", "/dev/null", 1);
		setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
		const ToolRun run = runTool(c.args, folder);
		for (const char* name : { "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN", "SDL_DISKAUDIOFILE" })
			unsetenv(name);
		EXPECT_NE(run.exitCode, 0) << c.name;
		EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << c.name << ": " << run.err;
		EXPECT_EQ(occurrences(run.err, "\n"), 1) << c.name << ": " << run.err;
		EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << c.name << ": " << run.err;
		EXPECT_NE(run.err.find("--list-devices"), std::string::npos) << c.name << ": " << run.err;
	}
}

// Generous bounds for a loaded 2-core machine; reaching one is a failure, never a measurement.
constexpr int kLimitSeconds = 60;

// The ffmpeg the tool `process` runs to decode a track; -1 when there is none.
pid_t decoderOf(pid_t process)
{
	for (const std::string& entry : filesIn("/proc")) {
		if (entry.find_first_not_of("0123456789") != std::string::npos)
			continue;
		std::ifstream stat("/proc/" + entry + "/stat");
		std::string pid, name, state;
		long parent = 0;
		stat >> pid >> name >> state >> parent;
		if (parent != process)
			continue;
		std::ifstream file("/proc/" + entry + "/cmdline", std::ios::binary);
		const std::string commandLine((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		if (commandLine.find("f32le") != std::string::npos)
			return static_cast<pid_t>(std::stol(entry));
	}
	return -1;
}

struct StopCase {
	const char* name;
	std::vector<std::string> args;
	int signal;
	bool toGroup;  // as a terminal's Ctrl-C
	const char* says;
};

// An hour of sound takes the analysis many seconds: a stop asked for meanwhile ends the tool and
// its decoder, writing nothing.
TEST(TrackInput, AStopSignalEndsTheReadingOfALongTrackAndItsDecoder)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("track-stop");
	commandOutput("cd '" + folder + "' && ffmpeg -v error -f lavfi -i anullsrc=r=8000:cl=mono -t 3600 -c:a flac -y long.flac 2>&1");
	const StopCase cases[] = {
		{ "analyse, kill -TERM", { "analyse", "long.flac" }, SIGTERM, false, "emberlich analyse: stopped by SIGTERM" },
		{ "analyse, Ctrl-C", { "analyse", "long.flac" }, SIGINT, true, "emberlich analyse: stopped by SIGINT" },
		{ "render, kill -TERM", { "render", "--audio", "long.flac", "-o", "clip.mp4" }, SIGTERM, false,
			"emberlich render: stopped by SIGTERM" },
	};
	for (const StopCase& c : cases) {
		const StartedTool tool = startTool(c.args, folder);
		ASSERT_GT(tool.process, 0) << c.name;
		pid_t decoder = -1;
		const bool decoding = waitWhileRunning(tool.process, kLimitSeconds, [&] { return (decoder = decoderOf(tool.process)) > 0; });
		if (decoding)
			kill(c.toGroup ? -tool.process : tool.process, c.signal);
		const auto sent = std::chrono::steady_clock::now();
		waitWhileRunning(tool.process, kLimitSeconds, [] { return false; });
		if (stillRunning(tool.process)) {
			ADD_FAILURE() << c.name << ": still running " << kLimitSeconds << " s after the signal";
			kill(-tool.process, SIGKILL);
		}
		const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
		const ToolRun run = waitForTool(tool);
		ASSERT_TRUE(decoding) << c.name << ": ffmpeg never started decoding\n" << run.err;
		std::printf("%s: ended %.2f s after the signal\n", c.name, took);
		EXPECT_EQ(run.killedBy, 0) << c.name << ": ended by signal " << run.killedBy << " instead of stopping";
		EXPECT_EQ(run.exitCode, 128 + c.signal) << c.name << ": " << run.err;
		EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << c.name << ": " << run.err;
		EXPECT_NE(kill(decoder, 0), 0) << c.name << ": ffmpeg " << decoder << " is still there";
		EXPECT_EQ(filesIn(folder), std::vector<std::string>{ "long.flac" }) << c.name;
	}
	// Counting the frames reads the length the file states, however long the track.
	const ToolRun counted = runTool({ "render", "--audio", "long.flac", "--count-frames", "-o", "c.mp4" }, folder);
	EXPECT_EQ(counted.out, "108000\n") << counted.err;
}

}  // namespace
