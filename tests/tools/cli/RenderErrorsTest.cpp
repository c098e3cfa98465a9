// `emberlich render` refusing bad input: the built tool, as a user runs it, with the real plugin.

#include "RenderToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// Runs the built tool with requests it must refuse and checks the exit code, the wording and that
// the working folder stays empty. The first test walks a table of bad arguments, settings files,
// output paths and plugins; the second hides ffmpeg from a video render. Both build their command
// lines with smallRenderArgs.
TEST(RenderCommand, BadInputFailsWithAClearMessageAndWritesNothing)
{
	struct Case {
		const char* name;
		std::vector<std::string> args;
		// The table expects 2 where an option, a settings file or an output path is refused, and 1
		// where a plugin fails to load or to instantiate.
		int exitCode;
		// All of these must appear, in any order, so one case can check both the complaint and the
		// valid names listed with it.
		std::vector<const char*> inMessage;
	};
	const std::string notAPlugin = scratchFolder("not-a-plugin") + "/Fake.so";
	// These 21 bytes are fewer than an ELF header, which is why the loader says "file too short"
	// and not that the header is invalid.
	std::ofstream(notAPlugin) << "not a shared library\n";
	// With no writer, an ordinary open of a FIFO waits for ever, and the stop signals only note a stop.
	const std::string fifo = scratchFolder("fifo-settings") + "/settings.json";
	mkfifo(fifo.c_str(), 0644);
	// Some values are picked to fail for one reason only: 0x1p3 is 8, well inside -180 to 180, so
	// only its notation can be refused, and 1e999 overflows even a double yet must still be
	// reported as out of range. The size 0x108 means width 0 and height 108, not a hex number.
	const Case cases[] = {
		{ "unknown parameter lists the names", { "--set", "Colour=1" }, 2,
			{ "no parameter named 'Colour'", "\"Wind Angle\"", "\"Glow Color\"" } },
		{ "label not in the list lists the labels", { "--set", "Palette=Blue" }, 2,
			{ "no label 'Blue'", "\"Blue Flame\"", "\"Rainbow\"" } },
		{ "value that is not a number", { "--set", "Turn=left" }, 2, { "Turn: 'left' is not a number" } },
		{ "value outside the range", { "--set", "Turn=200" }, 2, { "outside its range -180 to 180" } },
		{ "value past a float's range", { "--set", "Turn=1e999" }, 2, { "Turn: 1e999 is outside its range -180 to 180" } },
		{ "hex float, which JSON does not write", { "--set", "Turn=0x1p3" }, 2, { "Turn: '0x1p3' is not a number" } },
		{ "a FIFO as the preset", { "--preset", fifo }, 2, { "settings.json: is not a regular file (it is a FIFO)" } },
		{ "a FIFO as the keys", { "--keys", fifo }, 2, { "settings.json: is not a regular file (it is a FIFO)" } },
		{ "empty plugin path", { "--plugin", "" }, 2, { "--plugin: empty plugin path" } },
		{ "--range= does not take the next option", { "--range=", "--frames", "3" }, 2, { "--range needs a value" } },
		{ "colour with two channels", { "--set", "Glow Color=0.1,0.2" }, 2, { "three numbers R,G,B" } },
		{ "setting without =", { "--set", "Turn" }, 2, { "'Turn' is not NAME=VALUE" } },
		{ "size of 0", { "--size", "0x108" }, 2, { "from 1 to 16384" } },
		{ "size beyond 16384", { "--size", "16385x100" }, 2, { "from 1 to 16384" } },
		{ "size that is not WxH", { "--size", "192" }, 2, { "must be WIDTHxHEIGHT" } },
		{ "frame count of 0", { "--frames", "0" }, 2, { "--frames: '0'" } },
		{ "frame rate of 0", { "--fps", "0" }, 2, { "--fps: '0'" } },
		{ "tempo out of the window", { "--bpm", "1000" }, 2, { "--bpm: '1000'" } },
		{ "unknown option", { "--colour", "red" }, 2, { "unknown option '--colour'" } },
		{ "option without its value", { "--frames" }, 2, { "--frames needs a value" } },
		{ "output folder that does not exist", { "-o", "missing/fire.png" }, 2,
			{ "output folder 'missing' does not exist" } },
		{ "output folder that cannot be written", { "-o", "/sys/fire.png" }, 2,
			{ "cannot write into output folder '/sys'" } },
		{ "several frames into one PNG", { "--frames", "3", "-o", "fire.png" }, 2, { "need a sequence name" } },
		{ "unknown output kind", { "-o", "fire.bmp" }, 2, { ".mp4, .webm, .mov or .gif" } },
		{ "two frame numbers", { "--frames", "2", "-o", "f_%02d_%02d.png" }, 2, { "exactly one frame number" } },
		{ "file that is not a plugin shows the loader's message", { "--plugin", notAPlugin }, 1,
			{ "cannot load plugin", "Fake.so: file too short" } },
		{ "plugin that refuses to instantiate", { "--plugin", REFUSING_PLUGIN_PATH }, 1,
			{ "refused to instantiate at 192x108" } },
	};
	for (const Case& c : cases) {
		// The check at the end of the loop needs this folder to start empty; the fake plugin and
		// the FIFO live in other folders so that they are not counted as leftovers.
		const std::string folder = scratchFolder("bad-input");
		const ToolRun run = runTool(smallRenderArgs(c.args), folder);
		EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
		// Searching backwards from position 0 can match only at the start, so nothing may be
		// printed before the tool's name.
		EXPECT_EQ(run.err.rfind("emberlich", 0), 0u) << c.name << ": " << run.err;
		for (const char* part : c.inMessage)
			EXPECT_NE(run.err.find(part), std::string::npos) << c.name << ": wanted \"" << part << "\" in\n" << run.err;
		// The message is evaluated only when the check fails, so front() is never called on an
		// empty list.
		EXPECT_TRUE(filesIn(folder).empty()) << c.name << ": left " << filesIn(folder).front();
	}
}

// The empty folder serves as the tool's search path, so ffmpeg is not found even on a machine that
// has it. The command line itself is valid, hence exit code 1 and not 2.
TEST(RenderCommand, VideoWithoutFfmpegNamesThePackageBeforeRendering)
{
	const std::string folder = scratchFolder("no-ffmpeg");
	const std::string emptyPath = scratchFolder("empty-path");
	const ToolRun run = runTool(smallRenderArgs({ "--frames", "2", "-o", "clip.mp4" }), folder, emptyPath);
	EXPECT_EQ(run.exitCode, 1) << run.err;
	EXPECT_NE(run.err.find("install the Debian package 'ffmpeg'"), std::string::npos) << run.err;
	EXPECT_TRUE(filesIn(folder).empty());
}

}  // namespace
