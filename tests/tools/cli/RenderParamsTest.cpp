// Parameters over a render: the values each frame gets from ramps, keyframes and presets, worked
// out by the render's own planning; files that do not fit, and the smaller promises of the
// command line, through the built tool and the real plugin.

#include "PlannedValues.h"
#include "RenderToolRun.h"

#include "tools/output/VideoPipe.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests look at a render from two sides. runTool starts the built tool and gives its exit
// code, its text and the files it leaves, while plannedRender gives the values of each parameter
// frame by frame. The saved preset test joins the two: the tool writes the preset, and the planned
// values show that it brings back the same settings. Files are written into a scratch folder first
// and then named relative to it on the command line.
void writeText(const std::string& path, const std::string& text)
{
	// The temporary stream closes at the end of this statement, so the text is in the file before
	// a tool is started to read it.
	std::ofstream(path) << text;
}

// The values a small sequence at 10 fps sends, `extra` added to its command line.
Series plannedRender(int frames, const std::vector<std::string>& extra, const std::string& folder)
{
	// There is no leading "render" here, unlike in the lists given to runTool.
	std::vector<std::string> args = { "--size", "32x18", "--warmup", "2", "--fps", "10", "--frames",
		std::to_string(frames), "--quiet", "-o", "f_%02d.png" };
	args.insert(args.end(), extra.begin(), extra.end());
	return plannedValues(args, folder);
}

TEST(RenderParams, BadPresetsAndKeysStopTheRenderAndWriteNothing)
{
	struct Case {
		const char* name;
		const char* option;
		const char* text;
		// Each part must appear somewhere in stderr; their order is not checked.
		std::vector<const char*> inMessage;
	};
	// The messages of each kind of misfit are BuildSchedule's to test; here, that the render
	// stops with them before anything is written.
	const Case cases[] = {
		{ "unknown name", "--keys", R"({"Hue": [[0, 1]]})", { "keys.json: no parameter named 'Hue'" } },
		{ "preset label not in the list", "--preset", R"({"Shape": "Horse"})",
			{ "preset.json: Shape: no label 'Horse'" } },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("bad-files");
		// The name follows the option because the expected messages begin with the file's name.
		const std::string file = std::string(c.option) == "--keys" ? "keys.json" : "preset.json";
		writeText(folder + "/" + file, c.text);
		// Both kinds of output are asked for, frames in a folder not yet made and a saved preset,
		// so either one written too early would show in the listing below.
		const ToolRun run = runTool(
			smallRenderArgs({ c.option, file, "--frames", "2", "-o", "out/f_%02d.png", "--save-preset", "saved.json" }),
			folder);
		EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
		for (const char* part : c.inMessage)
			EXPECT_NE(run.err.find(part), std::string::npos) << c.name << ": wanted \"" << part << "\" in\n" << run.err;
		EXPECT_EQ(filesIn(folder), std::vector<std::string>{ file }) << c.name;
	}
	// A file that is absent fails at opening, before there is any JSON to judge, and the message
	// carries the system's reason.
	const std::string folder = scratchFolder("missing-file");
	const ToolRun run = runTool(smallRenderArgs({ "--keys", "nowhere.json" }), folder);
	EXPECT_EQ(run.exitCode, 2);
	EXPECT_NE(run.err.find("nowhere.json: cannot be read: No such file"), std::string::npos) << run.err;
}

// A ramp has no single value, so the preset must hold what frame 0 got: Turn=-30..30 is saved as
// the number -30, not as a ramp.
TEST(RenderParams, SavedPresetGivesBackTheFirstFramesSettings)
{
	const std::string folder = scratchFolder("save-preset");
	const std::vector<std::string> settings = { "--set", "Shape=Head", "--set", "Glow Color=0.1,0.2,0.3", "--set",
		"Turn=-30..30" };
	std::vector<std::string> args = smallRenderArgs(settings);
	args.insert(args.end(), { "--size", "32x18", "--frames", "3", "-o", "f_%02d.png", "--save-preset", "saved.json" });
	const ToolRun saved = runTool(args, folder);
	ASSERT_EQ(saved.exitCode, 0) << saved.err;
	// The same settings over the same three frames give the values to compare with; only the first
	// of each series is used.
	const Series first = plannedRender(3, settings, folder);

	std::ifstream file(folder + "/saved.json");
	const nlohmann::json preset = nlohmann::json::parse(file);
	EXPECT_EQ(preset.at("Shape"), "Head");
	// Exact comparison with doubles means the file must hold the short decimal 0.1. A float
	// widened on the way out, 0.10000000149, would fail.
	EXPECT_EQ(preset.at("Glow Color"), nlohmann::json({ 0.1, 0.2, 0.3 }));
	EXPECT_EQ(preset.at("Turn"), -30.0);
	EXPECT_EQ(preset.size(), 22u) << "every parameter once, a colour as one";

	// One frame is enough, as the preset holds fixed values. The small tolerance leaves room for
	// the trip through decimal text, and at() throws if a parameter is missing from the first
	// plan.
	for (const auto& [param, values] : plannedRender(1, { "--preset", "saved.json" }, folder))
		EXPECT_NEAR(values.at(0), first.at(param).at(0), 1e-5) << param;
}

TEST(Tool, VersionQuietAndInfoJsonAnswerAsPromised)
{
	const std::string folder = scratchFolder("promises");
	const ToolRun version = runTool({ "--version" }, folder);
	EXPECT_EQ(version.exitCode, 0);
	// A build from a git checkout names its commit too; one from an unpacked source does not.
	const bool fromCheckout = std::filesystem::exists(EMBERLICH_SOURCE_DIR "/.git");
	// regex_match must cover the whole output, so an extra line or a missing newline fails too.
	// The commit is twelve hex digits, with -dirty allowed after it.
	const std::regex versionLine(fromCheckout
			? "emberlich " EMBERLICH_VERSION " \\(commit [0-9a-f]{12}(-dirty)?\\)\n"
			: "emberlich " EMBERLICH_VERSION "\n");
	EXPECT_TRUE(std::regex_match(version.out, versionLine)) << version.out;

	const ToolRun quiet = runTool({ "render", "--size", "32x18", "--warmup", "0", "-q", "-o", "q.png" }, folder);
	EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
	// Joining the two streams catches a stray word on either of them.
	EXPECT_EQ(quiet.out + quiet.err, "") << "--quiet prints nothing but errors";

	const ToolRun info = runTool({ "info", "--json" }, folder);
	ASSERT_EQ(info.exitCode, 0) << info.err;
	const nlohmann::json table = nlohmann::json::parse(info.out);
	EXPECT_EQ(table.at("identifier"), "QR7V");
	EXPECT_EQ(table.at("type"), "source");
	// An ASSERT, since the entries are indexed right after it.
	ASSERT_EQ(table.at("parameters").size(), 24u);
	const nlohmann::json& shape = table.at("parameters").at(0);
	EXPECT_EQ(shape.at("name"), "Shape");
	EXPECT_EQ(shape.at("labels").at(1), nlohmann::json({ { "value", 1.0 }, { "label", "Head" } }));
	EXPECT_EQ(table.at("parameters").at(1).at("max"), 180.0);

	// The text table gives an option's labels where a number gives its range.
	const ToolRun text = runTool({ "info" }, folder);
	ASSERT_EQ(text.exitCode, 0) << text.err;
	// Rows are found by their first cell, so the check does not depend on column widths or on how
	// many heading lines come before.
	std::istringstream lines(text.out);
	std::map<std::string, std::string> rows;  // by the row's first cell, the parameter's number
	for (std::string line; std::getline(lines, line);) {
		std::istringstream cells(line);
		std::string first;
		cells >> first;
		rows[first] = line;
	}
	// Indexing a missing row gives an empty string, so this search fails cleanly. It also guards
	// the next check, which an empty row would pass.
	EXPECT_NE(rows["0"].find("0=Skull, 1=Head, 2=Fire Orb"), std::string::npos) << rows["0"];
	EXPECT_EQ(rows["0"].find(".."), std::string::npos) << rows["0"];
	EXPECT_NE(rows["1"].find("-180 .. 180"), std::string::npos) << rows["1"];
}

// Gives ffprobe's first line about the video stream without its newline, or an empty string if the
// command cannot start or prints nothing. The path is put between single quotes for the shell, so
// it must not contain one itself.
std::string probeFirstLine(const std::string& entries, const std::string& path)
{
	const std::string command =
		"ffprobe -v error -select_streams v:0 -show_entries stream=" + entries + " -of csv=p=0 '" + path + "'";
	std::FILE* pipe = popen(command.c_str(), "r");
	char line[256] = {};
	// The test of pipe comes first because fgets must not be given a null stream.
	const bool read = pipe && std::fgets(line, sizeof line, pipe) != nullptr;
	if (pipe)
		pclose(pipe);
	std::string text = read ? line : "";
	while (!text.empty() && text.back() == '\n')
		text.pop_back();
	return text;
}

TEST(RenderCommand, NtscRatesAreExactAndMp4IsTaggedBt709)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("ntsc");
	const ToolRun run = runTool(smallRenderArgs({ "--size", "64x36", "--fps", "29.97", "--frames", "3", "-o", "c.mp4" }),
		folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	// ffprobe prints fields in its own order, not in the order asked for, which is why the rate is
	// requested first but expected last.
	EXPECT_EQ(probeFirstLine("r_frame_rate,color_space,color_primaries,color_transfer", folder + "/c.mp4"),
		"bt709,bt709,bt709,30000/1001") << "colour space, primaries, transfer, rate";
}

}  // namespace
