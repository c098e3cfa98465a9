// `emberlich join` trusts nothing it is given, through the built tool, the real plugin and the
// real ffmpeg: chunks of other settings or rates, damaged or cut chunks, names that are no
// chunk's, a FIFO, an output that is one of its inputs. Each is refused before anything is
// written, and a stop ends the tool's children with it.

#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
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

bool haveFfmpeg()
{
	return !tools::findOnPath("ffmpeg").empty() && !tools::findOnPath("ffprobe").empty();
}

// A ramp, so each chunk's frames depend on their place in the clip; `extra` changes the render.
std::vector<std::string> chunkArgs(const std::string& range, const std::string& output,
	const std::vector<std::string>& extra = {})
{
	std::vector<std::string> args = { "render", "--size", "64x36", "--frames", "12", "--warmup", "2", "--set",
		"Turn=-40..40", "--quiet", "--range", range, "-o", output };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

std::string readBytes(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
	std::ofstream(path, std::ios::binary) << bytes;
}

// Every bit of a run of bytes in the middle of the chunk's frames flipped: what a bad disk or
// a broken copy leaves.
std::string flipped(std::string bytes)
{
	const std::size_t data = bytes.find("mdat");
	const std::size_t from = data == std::string::npos ? bytes.size() / 2 : data + (bytes.size() - data) / 3;
	for (std::size_t at = from; at < from + 16 && at < bytes.size(); ++at)
		bytes[at] = static_cast<char>(~bytes[at]);
	return bytes;
}

// True once `done` says so, checked until `seconds` have passed.
bool waitFor(double seconds, const std::function<bool()>& done)
{
	const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (!done()) {
		if (std::chrono::steady_clock::now() > limit)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return true;
}

// The chunks every case draws from, rendered once: a.mp4 and b.mp4 make the clip; the others are
// b.mp4's look-alikes.
class JoinCommandTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		if (!haveFfmpeg())
			return;
		folder_ = scratchFolder("join-command");
		const std::vector<std::vector<std::string>> renders = {
			chunkArgs("0:5", "a.mp4"),
			chunkArgs("6:11", "b.mp4"),
			chunkArgs("6:11", "b_set.mp4", { "--set", "Speed=2" }),
			chunkArgs("6:11", "b_fps.mp4", { "--fps", "25" }),
		};
		for (const std::vector<std::string>& render : renders) {
			const ToolRun run = runTool(render, folder_);
			ASSERT_EQ(run.exitCode, 0) << render.back() << ": " << run.err;
		}
		const std::string b = readBytes(folder_ + "/b.mp4");
		writeBytes(folder_ + "/b_flipped.mp4", flipped(b));
		writeBytes(folder_ + "/b%d.mp4", b);
		writeBytes(folder_ + "/pipe:3.mp4", b);
		writeBytes(folder_ + "/b.bin", b);
		writeBytes(folder_ + "/b\nline.mp4", b);
		writeBytes(folder_ + "/b_empty.mp4", "");
		writeBytes(folder_ + "/track.mp4", readBytes(folder_ + "/a.mp4"));
		// Five of its six frames, its tag kept.
		const std::string cut = "cd '" + folder_ + "' && ffmpeg -v error -i b.mp4 -c copy -frames:v 5 -map_metadata 0 "
															"b_short.mp4 && echo ok";
		ASSERT_EQ(commandOutput(cut), "ok\n");
		// Tags by an emberlich without fingerprints, and one far longer than any tag.
		const std::string retag = "cd '" + folder_ + "' && ffmpeg -v error -i b.mp4 -c copy -metadata "
			"'comment=emberlich frames 6-11 of 12 at 30' b_old.mp4 && ffmpeg -v error -i b.mp4 -c copy -metadata "
			"comment=emberlich" + std::string(100000, 'x') + " b_long.mp4 && echo ok";
		ASSERT_EQ(commandOutput(retag), "ok\n");
		ASSERT_EQ(mkfifo((folder_ + "/b_fifo.mp4").c_str(), 0600), 0);
		ASSERT_EQ(mkdir((folder_ + "/b_folder.mp4").c_str(), 0700), 0);
		ASSERT_EQ(mkdir((folder_ + "/sub").c_str(), 0700), 0);
		ASSERT_EQ(symlink("/dev/null", (folder_ + "/b_null.mp4").c_str()), 0);
	}

	void SetUp() override
	{
		if (!haveFfmpeg())
			GTEST_SKIP() << "ffmpeg is not installed";
	}

	static std::string folder_;
};

std::string JoinCommandTest::folder_;

TEST_F(JoinCommandTest, OnlyWholeChunksOfOneRenderAreJoined)
{
	struct Case {
		const char* name;
		std::vector<std::string> args;  // after "join"
		int exitCode;
		const char* says;               // in what it printed
		const char* output;             // written only when the join succeeds
	};
	const Case cases[] = {
		{ "one render's chunks", { "b.mp4", "a.mp4", "-o", "joined.mp4" }, 0, "wrote joined.mp4: 2 chunks, 12 frames",
			"joined.mp4" },
		{ "a chunk named with %", { "a.mp4", "b%d.mp4", "-o", "percent.mp4" }, 0, "wrote percent.mp4", "percent.mp4" },
		{ "a chunk named like a protocol", { "a.mp4", "pipe:3.mp4", "-o", "protocol.mp4" }, 0, "wrote protocol.mp4",
			"protocol.mp4" },
		{ "other settings", { "a.mp4", "b_set.mp4", "-o", "set.mp4" }, 2,
			"b_set.mp4 was rendered with other settings than a.mp4", "set.mp4" },
		{ "another rate", { "a.mp4", "b_fps.mp4", "-o", "fps.mp4" }, 2, "b_fps.mp4 is at 25 fps and a.mp4 at 30 fps",
			"fps.mp4" },
		{ "bits flipped", { "a.mp4", "b_flipped.mp4", "-o", "flipped.mp4" }, 2, "b_flipped.mp4 is damaged: ffmpeg says",
			"flipped.mp4" },
		{ "cut short", { "a.mp4", "b_short.mp4", "-o", "short.mp4" }, 2,
			"b_short.mp4: holds 5 frames, not the 6 of frames 6 to 11", "short.mp4" },
		{ "renamed", { "a.mp4", "b.bin", "-o", "renamed.mp4" }, 2, "b.bin: not a chunk's name", "renamed.mp4" },
		{ "a line break in its name", { "a.mp4", "b\nline.mp4", "-o", "line.mp4" }, 2,
			"b\\nline.mp4: a chunk's name may not hold a line break", "line.mp4" },
		{ "another version's tag", { "a.mp4", "b_old.mp4", "-o", "old.mp4" }, 2,
			"b_old.mp4: its tag 'emberlich frames 6-11 of 12 at 30' is not this emberlich's", "old.mp4" },
		{ "a huge tag", { "a.mp4", "b_long.mp4", "-o", "long.mp4" }, 2,
			"b_long.mp4: not a chunk of `emberlich render --range`", "long.mp4" },
		{ "a FIFO", { "a.mp4", "b_fifo.mp4", "-o", "fifo.mp4" }, 2, "b_fifo.mp4: not a regular file", "fifo.mp4" },
		{ "a folder", { "a.mp4", "b_folder.mp4", "-o", "folder.mp4" }, 2, "b_folder.mp4: not a regular file",
			"folder.mp4" },
		{ "a device", { "a.mp4", "b_null.mp4", "-o", "null.mp4" }, 2, "b_null.mp4: not a regular file", "null.mp4" },
		{ "empty", { "a.mp4", "b_empty.mp4", "-o", "empty.mp4" }, 2, "b_empty.mp4: ffprobe failed", "empty.mp4" },
		{ "missing", { "a.mp4", "b_missing.mp4", "-o", "missing.mp4" }, 2, "b_missing.mp4: No such file",
			"missing.mp4" },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = { "join" };
		args.insert(args.end(), c.args.begin(), c.args.end());
		const ToolRun run = runTool(args, folder_);
		EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
		EXPECT_NE((run.out + run.err).find(c.says), std::string::npos)
			<< c.name << ": wanted \"" << c.says << "\" in\n" << run.out << run.err;
		EXPECT_EQ(static_cast<bool>(std::ifstream(folder_ + "/" + c.output)), c.exitCode == 0) << c.name;
		std::remove((folder_ + "/" + c.output).c_str());
	}
}

TEST_F(JoinCommandTest, AnOutputThatIsAnInputIsRefusedAndTheInputKept)
{
	struct Case {
		const char* name;
		std::vector<std::string> args;  // after "join"
		const char* kept;               // the input named as output
		const char* says;
	};
	const Case cases[] = {
		{ "a chunk", { "a.mp4", "b.mp4", "-o", "a.mp4" }, "a.mp4", "-o a.mp4 would write over chunk a.mp4" },
		{ "a chunk spelt otherwise", { "a.mp4", "b.mp4", "-o", "sub/../b.mp4" }, "b.mp4",
			"-o sub/../b.mp4 would write over chunk b.mp4" },
		{ "the track", { "a.mp4", "b.mp4", "--audio", "track.mp4", "-o", "./track.mp4" }, "track.mp4",
			"-o ./track.mp4 would write over --audio track.mp4" },
	};
	for (const Case& c : cases) {
		const std::string before = readBytes(folder_ + "/" + c.kept);
		const std::vector<std::string> filesBefore = filesIn(folder_);
		std::vector<std::string> args = { "join" };
		args.insert(args.end(), c.args.begin(), c.args.end());
		const ToolRun run = runTool(args, folder_);
		EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
		EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": wanted \"" << c.says << "\" in\n" << run.err;
		EXPECT_TRUE(readBytes(folder_ + "/" + c.kept) == before) << c.name << ": " << c.kept << " was changed";
		EXPECT_EQ(filesIn(folder_), filesBefore) << c.name;
	}
}

// ffprobe stands in for one that never ends (a slow disk, a huge file): the join, stopped by
// SIGTERM, ends it before it ends itself, and no child is left to PID 1.
TEST_F(JoinCommandTest, SigtermEndsTheProbeWithTheJoin)
{
	const std::string folder = scratchFolder("join-sigterm");
	const std::string bin = folder + "/bin";
	ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
	const std::string pidFile = folder + "/ffprobe.pid";
	writeBytes(bin + "/ffprobe", "#!/bin/sh\necho $$ > '" + pidFile + ".part' && mv '" + pidFile + ".part' '" + pidFile
			+ "'\nexec sleep 600\n");
	ASSERT_EQ(chmod((bin + "/ffprobe").c_str(), 0700), 0);
	writeBytes(folder + "/a.mp4", readBytes(folder_ + "/a.mp4"));

	const std::string realPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
	const StartedTool tool = startTool({ "join", "a.mp4", "-o", "joined.mp4" }, folder, bin + ":" + realPath);
	ASSERT_GT(tool.process, 0);
	const bool probing = waitFor(60.0, [&] { return static_cast<bool>(std::ifstream(pidFile)); });
	pid_t probe = -1;
	std::ifstream(pidFile) >> probe;
	if (probing)
		kill(tool.process, SIGTERM);
	const bool ended = waitFor(60.0, [&] {
		siginfo_t info {};
		return waitid(P_PID, static_cast<id_t>(tool.process), &info, WEXITED | WNOHANG | WNOWAIT) == 0
			&& info.si_pid == tool.process;
	});
	if (!ended)
		kill(-tool.process, SIGKILL);
	const ToolRun run = waitForTool(tool);
	ASSERT_TRUE(probing) << "ffprobe never started\n" << run.err;
	EXPECT_TRUE(ended) << "the join did not end after SIGTERM";
	EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.err;
	EXPECT_NE(run.err.find("stopped by SIGTERM; joined.mp4 was not written"), std::string::npos) << run.err;
	const bool probeLeft = probe > 0 && kill(probe, 0) == 0;
	EXPECT_FALSE(probeLeft) << "ffprobe " << probe << " outlived the join";
	if (probeLeft)
		kill(probe, SIGKILL);
	EXPECT_EQ(filesIn(folder), (std::vector<std::string>{ "a.mp4", "bin", "ffprobe.pid" }));
}

}  // namespace
