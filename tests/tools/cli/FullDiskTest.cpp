// Every writer of the built tool on a disk that fills up: a small tmpfs of the test's own, with
// the files a run would replace already there and the rest of the space taken. Each run fails
// with the cause by name, says nothing of "wrote", and leaves the older files as they were and
// no partial file beside them.

#include "AudioFixture.h"
#include "RenderToolRun.h"
#include "XvfbServer.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

const testing::Environment* const gServer = useXvfbServer();

// Room for the older files and the filler; the filler then takes all but a case's free bytes.
constexpr const char* kTmpfsOptions = "size=2m";
// Frames enough that a clip outgrows the free space a case leaves.
constexpr const char* kClipFrames = "60";

std::string readWhole(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string olderContent(const std::string& name)
{
	return "the older " + name + ", which a failed write must leave as it is\n";
}

// A tmpfs mounted on a scratch folder for one case, gone with it.
struct SmallDisk {
	std::string folder;
	std::string failure;  // why it could not be mounted; empty once it is

	explicit SmallDisk(const std::string& name) : folder(scratchFolder(name))
	{
		if (geteuid() != 0)
			failure = "not root";
		else if (mount("tmpfs", folder.c_str(), "tmpfs", 0, kTmpfsOptions) != 0)
			failure = std::string("mount failed: ") + std::strerror(errno);
	}
	~SmallDisk()
	{
		if (failure.empty())
			umount2(folder.c_str(), MNT_DETACH);
	}

	// Takes the space left but `freeBytes` with one file.
	bool fillLeaving(long freeBytes) const
	{
		struct statvfs info {};
		if (statvfs(folder.c_str(), &info) != 0)
			return false;
		const long available = static_cast<long>(info.f_bavail * info.f_frsize);
		std::ofstream filler(folder + "/filler", std::ios::binary);
		const std::string block(4096, '\0');
		for (long left = available - freeBytes; left > 0; left -= static_cast<long>(block.size()))
			filler.write(block.data(), std::min<long>(left, static_cast<long>(block.size())));
		return static_cast<bool>(filler.flush());
	}
};

// Inputs made once on the ordinary disk: the chunks a join takes, a track for analyse. "@" at
// the start of an argument stands for their folder.
const std::string& inputsFolder()
{
	static const std::string folder = [] {
		const std::string made = scratchFolder("full-disk-inputs");
		for (const char* range : { "0:11", "12:23" }) {
			const std::string name = std::string("part") + (range[0] == '0' ? "0" : "1") + ".mp4";
			const ToolRun run = runTool({ "render", "--size", "64x36", "--warmup", "0", "--frames", "24", "--quiet",
				"--range", range, "-o", name }, made);
			EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
		}
		audiofixture::ClickTrack track;
		track.silence = 0.5;
		track.loud = 3.0;
		audiofixture::writeWav(made + "/track.wav", audiofixture::clickTrack(track));
		return made;
	}();
	return folder;
}

struct Case {
	const char* name;
	std::vector<std::string> args;
	std::vector<std::string> older;  // files on the small disk before the run
	long freeBytes;                  // the space left to the run
	bool needsFfmpeg;
};

std::vector<std::string> renderArgs(const std::vector<std::string>& extra)
{
	std::vector<std::string> args = { "render", "--size", "64x36", "--warmup", "2" };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

TEST(FullDisk, EveryWriterFailsByNameAndLeavesTheOlderFile)
{
	// 4 kB free: ffmpeg writes its first packets and fails later, some clips only in the trailer,
	// after which ffmpeg still ends with status 0.
	const Case cases[] = {
		{ "still", renderArgs({ "-o", "still.png" }), { "still.png" }, 0, false },
		{ "sequence", renderArgs({ "--frames", "3", "-o", "seq_%02d.png" }), { "seq_00.png" }, 0, false },
		{ "mp4 from the start", renderArgs({ "--frames", kClipFrames, "-o", "clip.mp4" }), { "clip.mp4" }, 0, true },
		{ "mp4", renderArgs({ "--frames", kClipFrames, "-o", "clip.mp4" }), { "clip.mp4" }, 4096, true },
		{ "webm", renderArgs({ "--frames", kClipFrames, "-o", "clip.webm" }), { "clip.webm" }, 4096, true },
		{ "gif", renderArgs({ "--frames", kClipFrames, "-o", "clip.gif" }), { "clip.gif" }, 4096, true },
		{ "mov", renderArgs({ "--frames", kClipFrames, "-o", "clip.mov" }), { "clip.mov" }, 4096, true },
		{ "render's preset", renderArgs({ "-o", "@/still.png", "--save-preset", "preset.json" }), { "preset.json" }, 0,
			false },
		{ "join", { "join", "@/part0.mp4", "@/part1.mp4", "-o", "joined.mp4" }, { "joined.mp4" }, 0, true },
		{ "join, partly written", { "join", "@/part0.mp4", "@/part1.mp4", "-o", "joined.mp4" }, { "joined.mp4" }, 4096,
			true },
		{ "analyse and its table", { "analyse", "@/track.wav", "--size", "320x200", "-o", "plot.png", "--csv",
			"table.csv" }, { "plot.png", "table.csv" }, 0, true },
		// A small picture fits in 64 kB and a table of 1000 rows a second does not: the picture
		// waits for the table and stays unpublished with it.
		{ "analyse, its table not fitting", { "analyse", "@/track.wav", "--size", "320x200", "-o", "plot.png", "--csv",
			"table.csv", "--fps", "1000" }, { "plot.png", "table.csv" }, 65536, true },
		{ "sheet", { "sheet", "--columns", "Turn=-90:90:2", "--cell", "64x36", "--warmup", "0", "-o", "sheet.png" },
			{ "sheet.png" }, 0, false },
		{ "view's screenshot and its preset", { "view", "--size", "160x90", "--window", "400x240", "--screenshot",
			"shot.png", "--after", "2" }, { "shot.png", "shot.json" }, 0, false },
	};
	const bool haveFfmpeg = !tools::findOnPath("ffmpeg").empty() && !tools::findOnPath("ffprobe").empty();
	int ran = 0;
	for (const Case& c : cases) {
		if (c.needsFfmpeg && !haveFfmpeg)
			continue;
		SmallDisk disk("full-disk");
		if (!disk.failure.empty())
			GTEST_SKIP() << "a disk that fills up is a tmpfs of the test's own, which needs root (as in CI): "
						 << disk.failure;
		std::vector<std::string> args = c.args;
		for (std::string& arg : args) {
			if (arg.rfind("@/", 0) == 0)
				arg = inputsFolder() + arg.substr(1);
		}
		for (const std::string& name : c.older)
			std::ofstream(disk.folder + "/" + name, std::ios::binary) << olderContent(name);
		ASSERT_TRUE(disk.fillLeaving(c.freeBytes)) << c.name;

		const ToolRun run = runTool(args, disk.folder);
		++ran;
		EXPECT_EQ(run.killedBy, 0) << c.name << "\n" << run.err;
		EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.out << run.err;
		EXPECT_EQ(run.out.find("wrote"), std::string::npos) << c.name << ": " << run.out;
		EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << c.name << ": " << run.err;
		std::vector<std::string> left = c.older;
		left.push_back("filler");
		std::sort(left.begin(), left.end());
		EXPECT_EQ(filesIn(disk.folder), left) << c.name << ": files beside the older ones";
		for (const std::string& name : c.older)
			EXPECT_TRUE(readWhole(disk.folder + "/" + name) == olderContent(name)) << c.name << ": " << name << " changed";
	}
	EXPECT_GT(ran, 0);
}

}  // namespace
