// `emberlich render --count-frames` makes every check a render makes before its first frame:
// whatever a render refuses, a count refuses with the same exit code and the same words, so a
// render farm that counts first never starts jobs that fail.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Runs the built tool twice for each bad command line, once as a plain render and once with
// --count-frames added, and compares exit codes and standard error. The cases share one scratch
// folder, filled beforehand with the inputs their arguments name, so a refusal must leave it
// unchanged for the cases after it and for the listing checked after the loop. One accepted
// command is then counted and rendered, and the printed number is compared with the files
// produced.
TEST(RenderCountFrames, EveryInputARenderRefusesACountRefusesAlike)
{
	const std::string folder = scratchFolder("count-refusals");
	{
		audiofixture::HouseTrack house;
		house.drumSeconds = 3.0;
		audiofixture::writeWav(folder + "/house.wav", audiofixture::houseTrack(house));
		// Each stream is a temporary, closed at the end of its statement, so the tool later reads
		// complete files. This JSON breaks off after the key.
		std::ofstream(folder + "/notjson.json") << "{ \"Turn\": ";
		std::ofstream(folder + "/unknown.json") << R"({"Hue": 0.5})";
		std::ofstream(folder + "/early.json") << R"({"Turn": [[-1, 0], [1, 30]]})";
		// Opening without writing leaves a file of zero bytes, a different case from missing.json,
		// which is never created.
		std::ofstream(folder + "/empty.json");
	}
	mkfifo((folder + "/fifo.json").c_str(), 0644);
	struct Case {
		const char* name;
		std::vector<std::string> args;
		// Looked for anywhere in the render's standard error; the count needs no text of its own,
		// since its whole message must equal the render's.
		const char* says;
	};
	const Case cases[] = {
		{ "a misspelt parameter", { "--set", "Trun=3", "-o", "c.mp4" }, "no parameter named 'Trun'" },
		{ "a value out of range", { "--set", "Turn=200", "-o", "c.mp4" }, "outside its range -180 to 180" },
		{ "a ramp to a label", { "--set", "Palette=Fire..Rainbow", "-o", "c.mp4" }, "Palette" },
		{ "a preset that is not JSON", { "--preset", "notjson.json", "-o", "c.mp4" }, "notjson.json" },
		{ "a preset naming no parameter", { "--preset", "unknown.json", "-o", "c.mp4" }, "no parameter named 'Hue'" },
		{ "an empty preset", { "--preset", "empty.json", "-o", "c.mp4" }, "empty.json" },
		{ "a FIFO as the preset", { "--preset", "fifo.json", "-o", "c.mp4" }, "is not a regular file (it is a FIFO)" },
		{ "a missing preset", { "--preset", "missing.json", "-o", "c.mp4" }, "missing.json" },
		{ "a key before the clip", { "--keys", "early.json", "-o", "c.mp4" }, "the time is negative" },
		{ "a level map on no parameter", { "--audio", "house.wav", "--audio-map", "Trun=0..1", "-o", "c.mp4" },
			"Trun" },
		{ "a beat map on an option", { "--audio", "house.wav", "--beat-map", "Palette=0..1", "-o", "c.mp4" },
			"Palette" },
		{ "a map past its parameter's range", { "--audio", "house.wav", "--audio-map", "Turn=0..500", "-o", "c.mp4" },
			"Turn" },
		{ "an odd .mp4 size", { "--size", "33x18", "-o", "c.mp4" }, ".mp4 video needs an even width and height" },
		{ "a folder that is missing", { "-o", "missing/c.mp4" }, "output folder 'missing' does not exist" },
		{ "an unknown container", { "-o", "c.avi" }, ".mp4, .webm, .mov or .gif" },
		{ "a preset saved into a missing folder", { "--save-preset", "missing/p.json", "-o", "c.mp4" }, "--save-preset" },
		{ "a still that loops", { "--loop", "-o", "still.png" }, "--loop: a still does not loop" },
		{ "a range past the clip", { "--frames", "24", "--range", "20:30", "-o", "f_%02d.png" },
			"--range 20:30: the clip has 24 frames" },
		{ "a section past the clip", { "--frames", "24", "--start", "5", "-o", "f_%02d.png" }, "--start 5: the clip ends" },
		{ "an output over the track", { "--audio", "house.wav", "-o", "house.wav" }, "house.wav" },
		{ "a track that is not sound", { "--audio", "notjson.json", "-o", "c.mp4" }, "notjson.json" },
	};
	for (const Case& c : cases) {
		// The case's arguments go after these, so the odd size case relies on its later 33x18
		// replacing 32x18, which is even and would not be refused.
		std::vector<std::string> render = { "render", "--size", "32x18", "--warmup", "0", "--quiet" };
		render.insert(render.end(), c.args.begin(), c.args.end());
		std::vector<std::string> count = render;
		count.push_back("--count-frames");
		const ToolRun rendered = runTool(render, folder);
		const ToolRun counted = runTool(count, folder);
		EXPECT_EQ(rendered.exitCode, 2) << c.name << ": " << rendered.err;
		EXPECT_NE(rendered.err.find(c.says), std::string::npos) << c.name << ": wanted \"" << c.says << "\" in\n"
																<< rendered.err;
		EXPECT_EQ(counted.exitCode, rendered.exitCode) << c.name << ": " << counted.err;
		// Both runs use the same folder and differ only in the last option, so even file names in
		// the message must match.
		EXPECT_EQ(counted.err, rendered.err) << c.name;
		// An accepted count prints its number on standard output, so a refused one must leave
		// nothing there to be read as a number.
		EXPECT_EQ(counted.out, "") << c.name;
	}
	// Exactly the six inputs made above, in name order; a c.mp4, a still.png or a partial file
	// would show up as an extra name.
	EXPECT_EQ(filesIn(folder), (std::vector<std::string>{ "early.json", "empty.json", "fifo.json", "house.wav",
								   "notjson.json", "unknown.json" }))
		<< "a refusal writes nothing";

	// What the farm counts is what it then renders.
	const std::vector<std::string> fine = { "render", "--quiet", "--size", "8x8", "--warmup", "0", "--fps", "10",
		"--audio", "house.wav", "--audio-map", "Turn=-30..30", "-o", "frames/f_%03d.png" };
	std::vector<std::string> count = fine;
	count.push_back("--count-frames");
	const ToolRun counted = runTool(count, folder);
	ASSERT_EQ(counted.exitCode, 0) << counted.err;
	ASSERT_EQ(runTool(fine, folder).exitCode, 0);
	// No --frames is given, so the expected number is taken from the PNGs written. The count is a
	// bare number and a newline, printed even under --quiet.
	EXPECT_EQ(counted.out, std::to_string(filesIn(folder + "/frames").size()) + "\n");
}

}  // namespace
