// No output of `emberlich render` replaces a file it reads (--audio, --preset, --keys), and its
// two outputs (-o, --save-preset) are never one file: refused before any work, the input kept,
// nothing written. A sequence written over a longer one says what is left of the old.

#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each test fills a scratch folder, runs the built tool in it with runTool, and judges the run by
// its exit code, its stderr text and the files left behind. The refusal test takes its contents
// and listings after the fixtures are made and before the tool starts, so a difference afterwards
// is the tool's doing. The other two tests cover the cases next to a refusal: a matching name
// beyond the frames written, and old frames that a shorter sequence leaves in place.
std::string readBytes(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The caller's arguments go after the fixed ones. No --frames is set here, so a case about a
// sequence must bring its own count or a track that gives the length.
std::vector<std::string> tinyRender(const std::vector<std::string>& extra)
{
	std::vector<std::string> args = { "render", "--size", "64x36", "--warmup", "1", "--quiet" };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

TEST(RenderInputs, AnOutputThatIsAnInputIsRefusedBeforeAnyWork)
{
	// ffmpeg encodes the song.mp4 that each case starts from, so without it there is no fixture to
	// protect.
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	struct Case {
		const char* name;
		std::vector<std::string> args;  // after the tiny render's
		// Where only the two outputs clash, no input is at risk. Those rows name preset.json, and
		// the listings below show that nothing was written.
		const char* kept;               // the input that must stay as it was
		const char* says;
	};
	// A pattern clashes through the names it expands to: --frames 3 gives f_0000 to f_0002, so
	// keys in f_0001.png or a preset saved to f_0002.png are hit. With --audio and no --frames,
	// the 3 s track sets the length, which still takes in f_0001.
	const Case cases[] = {
		{ "the track as the clip", { "-o", "song.mp4", "--audio", "song.mp4" }, "song.mp4",
			"-o song.mp4 would write over --audio song.mp4, which this command reads" },
		{ "the track spelt otherwise", { "-o", "./song.mp4", "--audio", "sub/../song.mp4" }, "song.mp4",
			"-o ./song.mp4 would write over --audio sub/../song.mp4" },
		{ "a link to the track", { "-o", "link.mp4", "--audio", "song.mp4" }, "song.mp4",
			"-o link.mp4 would write over --audio song.mp4" },
		{ "the preset as the still", { "-o", "preset.png", "--preset", "preset.png" }, "preset.png",
			"-o preset.png would write over --preset preset.png" },
		{ "the keys as a frame", { "--frames", "3", "-o", "frames/f_%04d.png", "--keys", "frames/f_0001.png" },
			"frames/f_0001.png",
			"-o frames/f_%04d.png would write over --keys frames/f_0001.png (as frames/f_0001.png)" },
		{ "the keys as a frame of a track's clip", { "-o", "frames/f_%04d.png", "--audio", "song.mp4", "--keys",
			"frames/f_0001.png" }, "frames/f_0001.png", "would write over --keys frames/f_0001.png" },
		{ "the saved preset over the preset", { "--preset", "preset.json", "--save-preset", "./preset.json", "-o",
			"out.png" }, "preset.json", "--save-preset ./preset.json would write over --preset preset.json" },
		{ "the saved preset as the still", { "--save-preset", "out.png", "-o", "out.png" }, "preset.json",
			"--save-preset out.png and -o out.png would both write out.png; name two files" },
		{ "the saved preset as a frame", { "--frames", "3", "--save-preset", "frames/f_0002.png", "-o",
			"frames/f_%04d.png" }, "preset.json", "would both write frames/f_0002.png" },
	};
	// The same folder name is asked for on each pass, so scratchFolder has to hand it back empty:
	// symlink below fails if link.mp4 is still there.
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("render-inputs");
		// The echo runs only if both cd and ffmpeg succeed, which turns their exit status into
		// output that can be compared.
		ASSERT_EQ(commandOutput("cd '" + folder + "' && ffmpeg -v error -f lavfi -i sine=frequency=440:duration=3 "
								"-c:a aac song.mp4 && echo ok"), "ok\n");
		// The path sub/../song.mp4 resolves only if sub exists.
		mkdir((folder + "/sub").c_str(), 0700);
		mkdir((folder + "/frames").c_str(), 0700);
		// A relative link target is looked up from the link's own folder, so this points at the
		// song.mp4 beside it.
		ASSERT_EQ(symlink("song.mp4", (folder + "/link.mp4").c_str()), 0);
		// An empty JSON object serves as preset and as keys. Two of the names end in .png so that
		// the same path can also be given as an image output.
		for (const char* json : { "preset.png", "preset.json", "frames/f_0001.png" })
			std::ofstream(folder + "/" + json) << "{}";
		const std::string before = readBytes(folder + "/" + c.kept);
		const std::vector<std::string> filesBefore = filesIn(folder);
		const std::vector<std::string> framesBefore = filesIn(folder + "/frames");

		const ToolRun run = runTool(tinyRender(c.args), folder);
		EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
		EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": wanted \"" << c.says << "\" in\n" << run.err;
		// Comparing inside EXPECT_TRUE keeps the raw bytes of an mp4 out of the failure message,
		// which EXPECT_EQ would print.
		EXPECT_TRUE(readBytes(folder + "/" + c.kept) == before) << c.name << ": " << c.kept << " was changed";
		EXPECT_EQ(filesIn(folder), filesBefore) << c.name;
		EXPECT_EQ(filesIn(folder + "/frames"), framesBefore) << c.name;
	}
}

// The counterpart of the refusals: two frames write f_0000 and f_0001, so f_0042.png fits the
// pattern but is never an output, and the render must accept it as its preset.
TEST(RenderInputs, AnInputPastTheFramesWrittenIsRead)
{
	const std::string folder = scratchFolder("render-inputs-spared");
	mkdir((folder + "/frames").c_str(), 0700);
	std::ofstream(folder + "/frames/f_0042.png") << "{}";
	const ToolRun run = runTool(tinyRender({ "--frames", "2", "-o", "frames/f_%04d.png", "--preset",
		"frames/f_0042.png" }), folder);
	EXPECT_EQ(run.exitCode, 0) << run.err;
	EXPECT_EQ(filesIn(folder + "/frames"), (std::vector<std::string>{ "f_0000.png", "f_0001.png", "f_0042.png" }));
}

TEST(RenderInputs, OldFramesPastTheNewOnesAreToldInOneLine)
{
	struct Case {
		const char* name;
		std::vector<std::string> old;
		const char* says;  // null: nothing said
	};
	// The new render writes f_0000 and f_0001. Of five old frames, 0002 to 0004 remain, hence 3; a
	// lone f_0000 is overwritten and leaves nothing to tell. A different prefix or extension does
	// not belong to the sequence.
	const Case cases[] = {
		{ "a longer render before", { "f_0000.png", "f_0001.png", "f_0002.png", "f_0003.png", "f_0004.png" },
			"note: 3 old frames of an earlier render remain past the new ones: frames/f_0002.png to frames/f_0004.png" },
		{ "one old frame", { "f_0002.png" },
			"note: 1 old frame of an earlier render remains past the new ones: frames/f_0002.png" },
		{ "a shorter render before", { "f_0000.png" }, nullptr },
		{ "other files", { "g_0007.png", "f_0007.txt" }, nullptr },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("render-old-frames");
		mkdir((folder + "/frames").c_str(), 0700);
		for (const std::string& name : c.old)
			std::ofstream(folder + "/frames/" + name) << "old";
		// The arguments are spelt out instead of using tinyRender, whose --quiet would silence the
		// note.
		const ToolRun run = runTool({ "render", "--size", "64x36", "--warmup", "1", "--frames", "2", "-o",
			"frames/f_%04d.png" }, folder);
		ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.err;
		// The text "old frame" is also found within "old frames", so one count serves both
		// wordings and shows that three leftovers still give a single note.
		EXPECT_EQ(occurrences(run.err, "old frame"), c.says ? 1 : 0) << c.name << "\n" << run.err;
		if (c.says) {
			EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": wanted \"" << c.says << "\" in\n" << run.err;
		}
	}
}

}  // namespace
