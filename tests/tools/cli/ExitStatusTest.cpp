// One exit status rule for every command, through the built tool: 2 when the command line or a
// file it names is refused before any work starts, 1 when the work itself fails (the plugin, the
// system, a missing ffmpeg). A stop by SIGINT or SIGTERM is 128 plus the signal, 130 or 143; each
// command's stop is tested where its work can be caught under way (RenderStopTest,
// TrackInputTest, JoinCommandTest).

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Runs the built tool once per row in a scratch folder of good and bad inputs, and checks the exit
// status and the start of stderr. The inputs are made first, since rows name them by paths
// relative to that folder, and the clips for join are rendered by the tool itself. Rows that need
// ffmpeg are skipped where it or ffprobe is not found.
TEST(ExitStatus, RefusalsAreTwoAndFailuresAtWorkOne)
{
	const bool haveFfmpeg = !tools::findOnPath("ffmpeg").empty() && !tools::findOnPath("ffprobe").empty();
	const std::string folder = scratchFolder("exit-status");
	// Given to a run as its whole $PATH, so that ffmpeg is not found even on a machine that has
	// it.
	const std::string emptyPath = scratchFolder("exit-status-empty-path");
	{
		// A real sound, so that the row giving --fps without --csv is refused for its options and
		// not for its track.
		std::vector<float> tone;
		audiofixture::appendTone(&tone, 110.0, 0.3, 1.0);
		audiofixture::writeWav(folder + "/tone.wav", tone);
		std::ofstream(folder + "/empty.wav");
		std::ofstream(folder + "/notes.txt") << "not a sound\n";
		std::ofstream(folder + "/Fake.so") << "not a shared library\n";
	}
	// Nothing ever writes to this FIFO, and a plain open for reading would wait for a writer. The
	// row that names it as a preset expects it to be refused by its file type.
	mkfifo((folder + "/fifo.json").c_str(), 0644);
	if (haveFfmpeg) {
		// The same two frames are asked for twice: with --range the clip is a chunk that join
		// takes, and without it a whole clip that join must refuse. The assertions end the test
		// here if either render fails, before any join row can fail for want of its input.
		const ToolRun chunk = runTool({ "render", "--size", "32x18", "--warmup", "0", "--quiet", "--frames", "2",
										  "--range", "0:1", "-o", "chunk.mp4" },
			folder);
		ASSERT_EQ(chunk.exitCode, 0) << chunk.err;
		ASSERT_EQ(runTool({ "render", "--size", "32x18", "--warmup", "0", "--quiet", "--frames", "2", "-o", "whole.mp4" },
					  folder)
					  .exitCode,
			0);
	}
	struct Case {
		std::vector<std::string> args;
		int code;
		const char* says;
		bool needsFfmpeg;
		std::string path;  // replaces $PATH when not empty
	};
	// The smallest work that still renders: a tiny picture, no warmup frames and no progress
	// output, so that stderr starts with the error.
	const std::vector<std::string> render = { "render", "--size", "32x18", "--warmup", "0", "--quiet" };
	const auto renderWith = [&render](std::vector<std::string> extra) {
		std::vector<std::string> args = render;
		args.insert(args.end(), extra.begin(), extra.end());
		return args;
	};
	// Some rows differ in one thing to show which check comes first. An odd width for .mp4 is
	// refused with 2 whether or not ffmpeg can be found, while an even one without ffmpeg gives 1,
	// so the size is checked before ffmpeg is looked for. A plugin that will not load gives 1
	// although the command line names it, unlike a bad audio, preset or font file, which gives 2.
	const Case cases[] = {
		{ renderWith({ "--colour", "red" }), 2, "emberlich render: unknown option '--colour'", false, "" },
		{ renderWith({ "--frames" }), 2, "emberlich render: --frames needs a value", false, "" },
		{ renderWith({ "--fps", "0" }), 2, "emberlich render: --fps: '0'", false, "" },
		{ renderWith({ "--set", "Trun=3" }), 2, "emberlich render: no parameter named 'Trun'", false, "" },
		{ renderWith({ "--preset", "fifo.json" }), 2, "emberlich render: fifo.json: is not a regular file (it is a FIFO)", false, "" },
		{ renderWith({ "--audio", "empty.wav" }), 2, "emberlich render: ", false, "" },
		{ renderWith({ "--audio", "missing.wav" }), 2, "emberlich render: cannot read audio file missing.wav", false, "" },
		{ renderWith({ "--audio", "notes.txt" }), 2, "emberlich render: ffprobe cannot read notes.txt", false, "" },
		{ renderWith({ "--size", "33x18", "-o", "c.mp4", "--frames", "2" }), 2,
			"emberlich render: .mp4 video needs an even width and height, not 33x18", false, "" },
		{ renderWith({ "--size", "33x18", "-o", "c.mp4", "--frames", "2" }), 2, "emberlich render: .mp4 video needs an even width", false,
			emptyPath },
		{ renderWith({ "-o", "c.mp4", "--frames", "2" }), 1, "emberlich render: video output needs ffmpeg", false, emptyPath },
		{ renderWith({ "--plugin", "Fake.so" }), 1, "emberlich render: cannot load plugin", false, "" },
		{ renderWith({ "--plugin", REFUSING_PLUGIN_PATH }), 1, "emberlich render: plugin ", false, "" },
		{ { "sheet", "--quiet", "--cell", "0x0", "--columns", "Shape" }, 2, "emberlich sheet: --cell", false, "" },
		{ { "sheet", "--quiet", "--columns", "Hue" }, 2, "emberlich sheet: --columns: no parameter named 'Hue'", false, "" },
		{ { "sheet", "--quiet", "--columns", "Shape", "--font", "missing.ttf" }, 2, "emberlich sheet: ", false, "" },
		{ { "sheet", "--quiet", "--columns", "Shape", "--font", "notes.txt" }, 2, "emberlich sheet: ", false, "" },
		{ { "sheet", "--quiet", "--columns", "Shape", "--plugin", "Fake.so" }, 1, "emberlich sheet: ", false, "" },
		{ { "analyse" }, 2, "emberlich analyse: TRACK is required", false, "" },
		{ { "analyse", "empty.wav" }, 2, "emberlich analyse: ", false, "" },
		{ { "analyse", "notes.txt" }, 2, "emberlich analyse: ffmpeg cannot decode notes.txt", false, "" },
		{ { "analyse", "tone.wav", "--fps", "25" }, 2, "emberlich analyse: --fps: needs --csv", false, "" },
		{ { "join", "-o", "j.mp4" }, 2, "emberlich join: CHUNK is required", false, "" },
		{ { "join", "whole.mp4", "-o", "j.mp4" }, 2, "emberlich join: whole.mp4: not a chunk", true, "" },
		{ { "join", "chunk.mp4", "-o", "j.mp4", "--audio", "empty.wav" }, 2, "emberlich join: ", true, "" },
		{ { "join", "chunk.mp4", "-o", "j.mp4", "--audio", "missing.wav" }, 2, "emberlich join: ", true, "" },
		{ { "join", "chunk.mp4", "-o", "j.mp4" }, 1, "emberlich join: ", false, emptyPath },
		{ { "info", "--bogus" }, 2, "emberlich info: unknown option '--bogus'", false, "" },
		{ { "info", "--plugin", "Fake.so" }, 1, "emberlich info: cannot load plugin", false, "" },
		{ { "frobnicate" }, 2, "emberlich: unknown command 'frobnicate'", false, "" },
	};
	for (const Case& c : cases) {
		if (c.needsFfmpeg && !haveFfmpeg)
			continue;
		const ToolRun run = runTool(c.args, folder, c.path);
		std::string line;
		for (const std::string& arg : c.args)
			line += " " + arg;
		// A run ended by a signal has no exit status of its own, so a crash is reported apart from
		// a wrong code.
		EXPECT_EQ(run.killedBy, 0) << line;
		EXPECT_EQ(run.exitCode, c.code) << line << "\n" << run.err;
		// Searching backwards from position 0 can match only there, so the message must come first
		// on stderr. Any warning printed ahead of it fails the row.
		EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << line << ": wanted \"" << c.says << "\" at the start of\n" << run.err;
	}
	// The join rows share this output name, so one look after the loop covers them all. The stream
	// tests false when the file cannot be opened.
	EXPECT_FALSE(std::ifstream(folder + "/j.mp4")) << "a refused join wrote its clip";
}

}  // namespace
