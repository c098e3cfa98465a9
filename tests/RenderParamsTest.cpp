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

void writeText(const std::string& path, const std::string& text)
{
	std::ofstream(path) << text;
}

// The values a small sequence at 10 fps sends, `extra` added to its command line.
Series plannedRender(int frames, const std::vector<std::string>& extra, const std::string& folder)
{
	std::vector<std::string> args = { "--size", "32x18", "--warmup", "2", "--fps", "10", "--frames",
		std::to_string(frames), "--quiet", "-o", "f_%02d.png" };
	args.insert(args.end(), extra.begin(), extra.end());
	return plannedValues(args, folder);
}

// At 10 fps the written frames are 0.1 s apart, the first at 0.
TEST(RenderParams, RampsKeysAndPresetsGiveEachFramesValues)
{
	struct Case {
		const char* name;
		std::vector<std::string> args;
		const char* preset;  // preset.json's text, passed with --preset when not null
		const char* keys;    // keys.json's text, passed with --keys when not null
		int frames;
		Series want;
	};
	const Case cases[] = {
		{ "a ramp moves linearly across the written frames", { "--set", "Turn=-90..90" }, nullptr, nullptr, 5,
			{ { "Turn", { -90, -45, 0, 45, 90 } } } },
		{ "a ramp over one frame holds its start", { "--set", "Turn=-90..90" }, nullptr, nullptr, 1,
			{ { "Turn", { -90 } } } },
		{ "a colour ramps per channel", { "--set", "Glow Color=0.25,0.03,0..0,0.1,0.9" }, nullptr, nullptr, 3,
			{ { "Glow Color", { 0.25f, 0.125f, 0 } }, { "Glow Color_green", { 0.03f, 0.065f, 0.1f } },
				{ "Glow Color_blue", { 0, 0.45f, 0.9f } } } },
		{ "an option by the number info shows", { "--set", "Shape=2" }, nullptr, nullptr, 2,
			{ { "Shape", { 2, 2 } } } },
		{ "keys interpolate, holding the first before it and the last after it", {}, nullptr,
			R"({"Turn": [[0.1, 0], [0.3, 60]]})", 5, { { "Turn", { 0, 0, 30, 60, 60 } } } },
		{ "smooth keys start and arrive gently", {}, nullptr,
			R"({"Size": {"keys": [[0, 0.2], [0.4, 1.0]], "ease": "smooth"}})", 5,
			{ { "Size", { 0.2f, 0.325f, 0.6f, 0.875f, 1.0f } } } },
		{ "options switch at their key times, by label or number", {}, nullptr,
			R"({"Palette": [[0, "Fire"], [0.2, "Rainbow"], [0.3, 2]]})", 5, { { "Palette", { 0, 0, 6, 2, 2 } } } },
		{ "colour keys move each channel", {}, nullptr, R"({"Glow Color": [[0, [1, 0, 0]], [0.2, [0, 0, 1]]]})", 3,
			{ { "Glow Color", { 1, 0.5f, 0 } }, { "Glow Color_green", { 0, 0, 0 } },
				{ "Glow Color_blue", { 0, 0.5f, 1 } } } },
		{ "keys win over ramps, ramps over values, values over the preset",
			{ "--set", "Size=0.5", "--set", "Turn=0..40", "--set", "Turn=20" },
			R"({"Turn": 10, "Size": 0.3, "Palette": "Hell Red", "Glow": 1.5})", R"({"Glow": [[0, 0.2]]})", 3,
			{ { "Turn", { 0, 20, 40 } }, { "Size", { 0.5f, 0.5f, 0.5f } }, { "Palette", { 1, 1, 1 } },
				{ "Glow", { 0.2f, 0.2f, 0.2f } }, { "Smoke", { 0.3f, 0.3f, 0.3f } } } },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("params");
		std::vector<std::string> extra = c.args;
		if (c.preset) {
			writeText(folder + "/preset.json", c.preset);
			extra.insert(extra.end(), { "--preset", "preset.json" });
		}
		if (c.keys) {
			writeText(folder + "/keys.json", c.keys);
			extra.insert(extra.end(), { "--keys", "keys.json" });
		}
		const Series got = plannedRender(c.frames, extra, folder);
		for (const auto& [param, values] : c.want) {
			ASSERT_EQ(got.count(param), 1u) << c.name << ": " << param << " is no parameter";
			const std::vector<float>& reported = got.at(param);
			ASSERT_EQ(reported.size(), values.size()) << c.name << ": " << param;
			for (std::size_t frame = 0; frame < values.size(); ++frame)
				EXPECT_NEAR(reported[frame], values[frame], 1e-4) << c.name << ": " << param << " at frame " << frame;
		}
	}
}

TEST(RenderParams, BadPresetsAndKeysNameTheFileParameterAndKeyAndWriteNothing)
{
	struct Case {
		const char* name;
		const char* option;
		const char* text;
		std::vector<const char*> inMessage;
	};
	const Case cases[] = {
		{ "unknown name", "--keys", R"({"Hue": [[0, 1]]})", { "keys.json: no parameter named 'Hue'" } },
		{ "times out of order", "--keys", R"({"Turn": [[0, 0], [2, 10], [1, 20]]})",
			{ "keys.json: Turn, key 3 [1,20]: the time comes before the key before it (2 s)" } },
		{ "negative time", "--keys", R"({"Turn": [[-0.5, 0]]})", { "keys.json: Turn, key 1 [-0.5,0]", "negative" } },
		{ "number where a colour goes", "--keys", R"({"Glow Color": [[0, 0.5]]})",
			{ "keys.json: Glow Color, key 1 [0,0.5]: wants [r, g, b], not 0.5" } },
		{ "text where a number goes", "--keys", R"({"Turn": [[0, "left"]]})",
			{ "keys.json: Turn, key 1 [0,\"left\"]: wants a number from -180 to 180" } },
		{ "label not in the list", "--keys", R"({"Palette": [[0, "Fire"], [1, "Blue"]]})",
			{ "keys.json: Palette, key 2 [1,\"Blue\"]: no label 'Blue'", "\"Blue Flame\"" } },
		{ "value out of range", "--keys", R"({"Size": [[0, 0.5], [1, 2]]})",
			{ "keys.json: Size, key 2 [1,2]: 2 is outside its range 0.1 to 1.2" } },
		{ "key that is not a pair", "--keys", R"({"Turn": [[0, 1, 2]]})", { "keys.json: Turn, key 1", "[seconds, value]" } },
		{ "unknown ease", "--keys", R"({"Turn": {"keys": [[0, 1]], "ease": "bounce"}})",
			{ "keys.json: Turn", "\"linear\" or \"smooth\"" } },
		{ "not JSON", "--keys", R"({"Turn": [[0, 1]])", { "keys.json: not JSON", "line 1" } },
		{ "preset with an unknown name", "--preset", R"({"Shape": "Head", "Colour": 1})",
			{ "preset.json: no parameter named 'Colour'" } },
		{ "preset label not in the list", "--preset", R"({"Shape": "Horse"})",
			{ "preset.json: Shape: no label 'Horse'" } },
		{ "preset that is a list", "--preset", R"([1, 2])", { "preset.json: must be a JSON object" } },
		{ "colour whole and by channel", "--preset", R"({"Glow Color": [1, 0, 0], "Glow Color_green": 0.5})",
			{ "preset.json: \"Glow Color\" and \"Glow Color_green\" both set Glow Color_green" } },
		{ "keys for a colour whole and by channel", "--keys",
			R"({"Glow Color_blue": [[0, 1]], "Glow Color": [[0, [0, 0, 0]]]})",
			{ "keys.json: \"Glow Color_blue\" and \"Glow Color\" both set Glow Color_blue" } },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("bad-files");
		const std::string file = std::string(c.option) == "--keys" ? "keys.json" : "preset.json";
		writeText(folder + "/" + file, c.text);
		const ToolRun run = runTool(
			smallRenderArgs({ c.option, file, "--frames", "2", "-o", "out/f_%02d.png", "--save-preset", "saved.json" }),
			folder);
		EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
		for (const char* part : c.inMessage)
			EXPECT_NE(run.err.find(part), std::string::npos) << c.name << ": wanted \"" << part << "\" in\n" << run.err;
		EXPECT_EQ(filesIn(folder), std::vector<std::string>{ file }) << c.name;
	}
	const std::string folder = scratchFolder("missing-file");
	const ToolRun run = runTool(smallRenderArgs({ "--keys", "nowhere.json" }), folder);
	EXPECT_EQ(run.exitCode, 2);
	EXPECT_NE(run.err.find("nowhere.json: cannot be read: No such file"), std::string::npos) << run.err;
}

TEST(RenderParams, SavedPresetGivesBackTheFirstFramesSettings)
{
	const std::string folder = scratchFolder("save-preset");
	const std::vector<std::string> settings = { "--set", "Shape=Head", "--set", "Glow Color=0.1,0.2,0.3", "--set",
		"Turn=-30..30" };
	std::vector<std::string> args = smallRenderArgs(settings);
	args.insert(args.end(), { "--size", "32x18", "--frames", "3", "-o", "f_%02d.png", "--save-preset", "saved.json" });
	const ToolRun saved = runTool(args, folder);
	ASSERT_EQ(saved.exitCode, 0) << saved.err;
	const Series first = plannedRender(3, settings, folder);

	std::ifstream file(folder + "/saved.json");
	const nlohmann::json preset = nlohmann::json::parse(file);
	EXPECT_EQ(preset.at("Shape"), "Head");
	EXPECT_EQ(preset.at("Glow Color"), nlohmann::json({ 0.1, 0.2, 0.3 }));
	EXPECT_EQ(preset.at("Turn"), -30.0);
	EXPECT_EQ(preset.size(), 22u) << "every parameter once, a colour as one";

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
	const std::regex versionLine(fromCheckout
			? "emberlich " EMBERLICH_VERSION " \\(commit [0-9a-f]{12}(-dirty)?\\)\n"
			: "emberlich " EMBERLICH_VERSION "\n");
	EXPECT_TRUE(std::regex_match(version.out, versionLine)) << version.out;

	const ToolRun quiet = runTool({ "render", "--size", "32x18", "--warmup", "0", "-q", "-o", "q.png" }, folder);
	EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
	EXPECT_EQ(quiet.out + quiet.err, "") << "--quiet prints nothing but errors";

	const ToolRun info = runTool({ "info", "--json" }, folder);
	ASSERT_EQ(info.exitCode, 0) << info.err;
	const nlohmann::json table = nlohmann::json::parse(info.out);
	EXPECT_EQ(table.at("identifier"), "QR7V");
	EXPECT_EQ(table.at("type"), "source");
	ASSERT_EQ(table.at("parameters").size(), 24u);
	const nlohmann::json& shape = table.at("parameters").at(0);
	EXPECT_EQ(shape.at("name"), "Shape");
	EXPECT_EQ(shape.at("labels").at(1), nlohmann::json({ { "value", 1.0 }, { "label", "Head" } }));
	EXPECT_EQ(table.at("parameters").at(1).at("max"), 180.0);

	// The text table gives an option's labels where a number gives its range.
	const ToolRun text = runTool({ "info" }, folder);
	ASSERT_EQ(text.exitCode, 0) << text.err;
	std::istringstream lines(text.out);
	std::map<std::string, std::string> rows;  // by the row's first cell, the parameter's number
	for (std::string line; std::getline(lines, line);) {
		std::istringstream cells(line);
		std::string first;
		cells >> first;
		rows[first] = line;
	}
	EXPECT_NE(rows["0"].find("0=Skull, 1=Head, 2=Fire Orb"), std::string::npos) << rows["0"];
	EXPECT_EQ(rows["0"].find(".."), std::string::npos) << rows["0"];
	EXPECT_NE(rows["1"].find("-180 .. 180"), std::string::npos) << rows["1"];
}

std::string probeFirstLine(const std::string& entries, const std::string& path)
{
	const std::string command =
		"ffprobe -v error -select_streams v:0 -show_entries stream=" + entries + " -of csv=p=0 '" + path + "'";
	std::FILE* pipe = popen(command.c_str(), "r");
	char line[256] = {};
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
	EXPECT_EQ(probeFirstLine("r_frame_rate,color_space,color_primaries,color_transfer", folder + "/c.mp4"),
		"bt709,bt709,bt709,30000/1001") << "colour space, primaries, transfer, rate";
}

}  // namespace
