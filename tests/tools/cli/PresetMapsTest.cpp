// Presets that hold maps for a track ("--audio-map" and "--beat-map" lists), through the built
// tool and the real plugin: a render from such a preset is the render with the same options on
// the command line, a command-line map replaces the preset's on its parameter, --save-preset
// writes the maps in effect and reads back to the same frames, a sheet marks the presets that
// follow a track, and every preset whose maps cannot be followed is refused before anything is
// written.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/sheet/SheetLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kLook = R"("Shape": "Fire Orb", "Palette": "Toxic Green", "Background": "Black")";

// A preset of kLook and `maps`, members of a JSON object (empty: none).
std::string presetText(const std::string& maps)
{
	return "{" + kLook + (maps.empty() ? "" : ", " + maps) + "}";
}

void writeFile(const std::string& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary) << text;
}

std::string fileBytes(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A second and a half of silence, then a second and a half of tone and clicks.
std::string writeHalvesTrack(const std::string& folder)
{
	audiofixture::ClickTrack track;
	track.silence = 1.5;
	track.loud = 1.5;
	audiofixture::writeWav(folder + "/halves.wav", audiofixture::clickTrack(track));
	return "halves.wav";
}

std::vector<std::string> renderArgs(const std::vector<std::string>& extra)
{
	std::vector<std::string> args = { "render", "--size", "48x27", "--fps", "10", "--warmup", "2", "--quiet", "--audio",
		"halves.wav" };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

// The bytes of every frame NAME_00.png, NAME_01.png... in order.
std::vector<std::string> sequenceBytes(const std::string& folder, const std::string& name)
{
	std::vector<std::string> frames;
	for (int frame = 0;; ++frame) {
		char file[64];
		std::snprintf(file, sizeof file, "%s_%02d.png", name.c_str(), frame);
		if (!std::ifstream(folder + "/" + file))
			return frames;
		frames.push_back(fileBytes(folder + "/" + file));
	}
}

// Runs `extra` after the common render options, writing NAME_%02d.png, and returns its frames.
std::vector<std::string> renderFrames(const std::string& folder, const std::string& name,
	std::vector<std::string> extra, const std::string& context)
{
	extra.insert(extra.end(), { "-o", name + "_%02d.png" });
	const ToolRun run = runTool(renderArgs(extra), folder);
	EXPECT_EQ(run.exitCode, 0) << context << ": " << run.err;
	return sequenceBytes(folder, name);
}

// The preset's maps and the options beside it draw exactly what the preset without maps draws
// with the maps in effect given as options.
TEST(PresetMaps, ARenderFromAPresetsMapsIsTheRenderWithTheSameOptions)
{
	const std::string folder = scratchFolder("preset-maps-same");
	writeHalvesTrack(folder);
	writeFile(folder + "/plain.json", presetText(""));
	struct Case {
		const char* name;
		std::string maps;                 // in the preset
		std::vector<std::string> beside;  // given with it
		std::vector<std::string> same;    // given with the plain preset instead
	};
	const Case cases[] = {
		{ "level and beat maps",
			R"("--audio-map": ["Intensity=0.5..2", "Size=0.40..0.48@treble"], "--beat-map": ["Glow=0.6..1.6"])", {},
			{ "--audio-map", "Intensity=0.5..2", "--audio-map", "Size=0.40..0.48@treble", "--beat-map", "Glow=0.6..1.6" } },
		{ "a command-line map replaces the preset's on its parameter, in any case",
			R"("--audio-map": ["Intensity=0.5..2"], "--beat-map": ["Glow=0.6..1.6"])", { "--beat-map", "glow=0..0.4" },
			{ "--audio-map", "Intensity=0.5..2", "--beat-map", "glow=0..0.4" } },
		{ "a command-line map on another parameter joins the preset's", R"("--audio-map": ["Intensity=0.5..2"])",
			{ "--beat-map", "Glow=0.6..1.6" }, { "--audio-map", "Intensity=0.5..2", "--beat-map", "Glow=0.6..1.6" } },
	};
	const std::vector<std::string> unmapped = renderFrames(folder, "plain", { "--preset", "plain.json" }, "plain");
	ASSERT_EQ(unmapped.size(), 30u);
	for (const Case& c : cases) {
		writeFile(folder + "/mapped.json", presetText(c.maps));
		std::vector<std::string> fromPreset = { "--preset", "mapped.json" };
		fromPreset.insert(fromPreset.end(), c.beside.begin(), c.beside.end());
		std::vector<std::string> fromOptions = { "--preset", "plain.json" };
		fromOptions.insert(fromOptions.end(), c.same.begin(), c.same.end());
		const std::vector<std::string> a = renderFrames(folder, "a", fromPreset, c.name);
		const std::vector<std::string> b = renderFrames(folder, "b", fromOptions, c.name);
		ASSERT_EQ(a.size(), 30u) << c.name;
		EXPECT_TRUE(a == b) << c.name << ": the preset's maps draw other frames than the same options";
		EXPECT_FALSE(a == unmapped) << c.name << ": the maps changed nothing";
	}
}

// What --save-preset writes holds the maps in effect, and a render from it draws what the
// render that saved it drew; a render without a track carries the preset's maps on.
TEST(PresetMaps, SavePresetWritesTheMapsInEffectAndTheyReadBack)
{
	const std::string folder = scratchFolder("preset-maps-save");
	writeHalvesTrack(folder);
	writeFile(folder + "/mapped.json",
		presetText(R"("--audio-map": ["Intensity=0.5..2"], "--beat-map": ["Glow=0.6..1.6"])"));
	struct Case {
		const char* name;
		bool track;
		std::vector<std::string> beside;
		std::vector<std::string> wantLevel;
		std::vector<std::string> wantBeats;
	};
	const Case cases[] = {
		{ "with a track and maps given", true, { "--audio-map", "Size=0.40..0.48@treble", "--beat-map", "Glow=0..2" },
			{ "Intensity=0.5..2", "Size=0.40..0.48@treble" }, { "Glow=0..2" } },
		{ "without a track", false, {}, { "Intensity=0.5..2" }, { "Glow=0.6..1.6" } },
	};
	for (const Case& c : cases) {
		std::vector<std::string> extra = { "--preset", "mapped.json", "--save-preset", "saved.json" };
		extra.insert(extra.end(), c.beside.begin(), c.beside.end());
		std::vector<std::string> first;
		if (c.track) {
			first = renderFrames(folder, "first", extra, c.name);
		} else {
			std::vector<std::string> args = { "render", "--size", "48x27", "--warmup", "2", "--quiet", "-o", "still.png" };
			args.insert(args.end(), extra.begin(), extra.end());
			const ToolRun run = runTool(args, folder);
			ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
		}
		const nlohmann::json preset = nlohmann::json::parse(fileBytes(folder + "/saved.json"), nullptr, false);
		ASSERT_TRUE(preset.is_object()) << c.name << ": " << fileBytes(folder + "/saved.json");
		EXPECT_EQ(preset.value("--audio-map", nlohmann::json()), nlohmann::json(c.wantLevel))
			<< c.name << ": " << preset.dump();
		EXPECT_EQ(preset.value("--beat-map", nlohmann::json()), nlohmann::json(c.wantBeats))
			<< c.name << ": " << preset.dump();
		EXPECT_EQ(preset.value("Palette", ""), "Toxic Green") << c.name;
		if (c.track) {
			ASSERT_EQ(first.size(), 30u) << c.name;
			const std::vector<std::string> again = renderFrames(folder, "again", { "--preset", "saved.json" }, c.name);
			EXPECT_TRUE(first == again) << c.name << ": the saved preset draws other frames";
		}
	}
}

// Each preset whose maps are not lists of maps a render could follow: refused by render and
// sheet with exit status 2 and a short message naming the file, quoting little and nothing raw,
// before any picture is written.
TEST(PresetMaps, PresetsWithMapsThatCannotBeFollowedAreRefused)
{
	const std::string folder = scratchFolder("preset-maps-hostile");
	writeHalvesTrack(folder);
	const auto list = [](std::size_t count, const std::string& item) {
		std::string text;
		for (std::size_t at = 0; at < count; ++at)
			text += (at ? ", " : "") + item;
		return "[" + text + "]";
	};
	struct Case {
		const char* name;
		std::string maps;
		const char* want;
	};
	const Case cases[] = {
		{ "a text, not a list", R"("--audio-map": "Intensity=0..1")", "\"--audio-map\" wants a list of maps" },
		{ "an object, not a list", R"("--beat-map": {"Glow": "0..1"})", "\"--beat-map\" wants a list of maps" },
		{ "a number in the list", R"("--beat-map": [1])", "map 1 1: a map is a text" },
		{ "no range", R"("--audio-map": ["Intensity=0.5"])", "'Intensity=0.5' is not NAME=A..B" },
		{ "a band on a beat map", R"("--beat-map": ["Glow=0..1@bass"])", "a beat map follows the beats" },
		{ "no such band", R"("--audio-map": ["Intensity=0..1@sub"])", "no band 'sub'" },
		{ "ends that are not numbers", R"("--audio-map": ["Intensity=nan..inf"])", "is not NAME=A..B" },
		{ "a number past a double", R"("--audio-map": [1e400])", "1e400 is out of range" },
		{ "65 maps", "\"--audio-map\": " + list(65, "\"Intensity=0..1\""), "holds 65 maps; a preset holds at most 64" },
		{ "100,000 maps", "\"--beat-map\": " + list(100000, "0"), "holds 100000 maps" },
		{ "a map of 10,000 characters", "\"--audio-map\": [\"Intensity=0..1" + std::string(10000, ' ') + "\"]",
			"a map is one line of at most 200 characters" },
		{ "control characters", R"("--audio-map": ["Intensity=0..1\u001b[2J\u0007"])", "a map is one line" },
		{ "nested 100,000 deep", "\"--audio-map\": " + std::string(100000, '[') + std::string(100000, ']'),
			"nested deeper than 32" },
		{ "the list given twice", R"("--audio-map": [], "--audio-map": [])", "\"--audio-map\" is given twice" },
		{ "no such parameter", R"("--audio-map": ["Nope=0..1"])", "--audio-map 'Nope=0..1': no parameter named 'Nope'" },
		{ "an option", R"("--beat-map": ["Shape=0..1"])", "Shape is an option" },
		{ "an end outside the range", R"("--audio-map": ["Intensity=0..30"])", "30 is outside the range of Intensity" },
		{ "one parameter mapped twice", R"("--audio-map": ["Intensity=0..1"], "--beat-map": ["Intensity=1..2"])",
			"Intensity is mapped already" },
	};
	for (const Case& c : cases) {
		writeFile(folder + "/bad.json", presetText(c.maps));
		const std::vector<std::vector<std::string>> commands = {
			{ "render", "--size", "48x27", "--warmup", "2", "--quiet", "--audio", "halves.wav", "--preset", "bad.json",
				"-o", "out.png" },
			{ "sheet", "--presets", "bad.json", "--cell", "48x27", "--warmup", "2", "--quiet", "-o", "out.png" },
		};
		for (const std::vector<std::string>& args : commands) {
			const std::string context = std::string(c.name) + ", " + args[0];
			const ToolRun run = runTool(args, folder);
			EXPECT_EQ(run.exitCode, 2) << context << ": " << run.err;
			EXPECT_NE(run.err.find("bad.json"), std::string::npos) << context << ": " << run.err;
			EXPECT_NE(run.err.find(c.want), std::string::npos) << context << ": " << run.err;
			EXPECT_LT(run.err.size(), 700u) << context;
			const bool control = std::any_of(run.err.begin(), run.err.end() - 1,
				[](char ch) { return static_cast<unsigned char>(ch) < 0x20 && ch != '\n'; });
			EXPECT_FALSE(control) << context << ": a control character in " << run.err;
			EXPECT_FALSE(std::ifstream(folder + "/out.png")) << context << ": a picture was written";
		}
	}
}

// Pixels of the mark's warm colour in the right half of a cell's label band.
int markPixels(const tools::RgbaImage& sheet, const tools::SheetLayout& layout, int column)
{
	int count = 0;
	for (int y = layout.labelTop(0, 0); y < layout.labelTop(0, 0) + layout.lineHeight; ++y) {
		for (int x = layout.cellX(column) + layout.cell.width / 2; x < layout.cellX(column) + layout.cell.width; ++x) {
			const std::uint8_t* pixel = sheet.at(x, y);
			if (pixel[0] > 180 && pixel[1] > 100 && pixel[1] < 200 && pixel[2] < 110)
				++count;
		}
	}
	return count;
}

TEST(PresetMaps, ASheetMarksThePresetsThatFollowATrack)
{
	const std::string folder = scratchFolder("preset-maps-sheet");
	writeFile(folder + "/plain.json", presetText(""));
	writeFile(folder + "/level.json", presetText(R"("--audio-map": ["Intensity=0.5..2"])"));
	writeFile(folder + "/beats.json", presetText(R"("--beat-map": ["Glow=0.6..1.6"])"));
	writeFile(folder + "/empty-lists.json", presetText(R"("--audio-map": [], "--beat-map": [])"));
	const ToolRun run = runTool({ "sheet", "--presets", "plain.json", "level.json", "beats.json", "empty-lists.json",
									"--cell", "240x135", "--warmup", "2", "--quiet", "-o", "sheet.png" },
		folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	const tools::RgbaImage sheet = loadPng(folder + "/sheet.png");
	tools::SheetLayout layout;
	layout.columns = 4;
	layout.cell = { 240, 135 };
	layout.lineHeight += sheet.height - layout.sheet().height;
	ASSERT_EQ(sheet.height, layout.sheet().height);
	const bool marked[] = { false, true, true, false };
	for (int column = 0; column < 4; ++column) {
		if (marked[column]) {
			EXPECT_GT(markPixels(sheet, layout, column), 30) << "cell " << column << " is not marked";
		} else {
			EXPECT_EQ(markPixels(sheet, layout, column), 0) << "cell " << column << " is marked";
		}
	}
}

}  // namespace
