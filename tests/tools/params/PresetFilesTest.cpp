// The presets shipped in presets/: each must still read against the plugin's parameters, so a
// renamed parameter or label, or a narrowed range, cannot break one unnoticed; each must draw a
// fire through the built tool; and each that holds maps must answer a track plainly.

#include "AudioFixture.h"
#include "PluginParams.h"
#include "RenderToolRun.h"

#include "tools/audio/PresetMaps.h"
#include "tools/params/ParamFiles.h"
#include "tools/session/PluginSession.h"
#include "tools/sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// Every *.json in the shipped presets folder, sorted, as full paths.
std::vector<std::string> shippedPresets()
{
	std::vector<std::string> paths;
	for (const std::string& name : filesIn(EMBERLICH_PRESETS_DIR)) {
		if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
			paths.push_back(std::string(EMBERLICH_PRESETS_DIR) + "/" + name);
	}
	return paths;
}

TEST(ShippedPresets, EveryFileReadsAgainstThePluginsParameters)
{
	std::string error;
	const std::unique_ptr<tools::PluginSession> session = tools::PluginSession::open(EMBERLICH_PLUGIN_PATH, &error);
	ASSERT_NE(session, nullptr) << error;

	const std::vector<std::string> names = filesIn(EMBERLICH_PRESETS_DIR);
	ASSERT_GE(names.size(), 6u) << "presets/ holds the shipped looks";
	for (const std::string& name : names) {
		const bool lowerCaseWithDashes = std::all_of(name.begin(), name.end(),
			[](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; });
		EXPECT_TRUE(lowerCaseWithDashes && name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
			<< name << ": presets are named in lower case with dashes, ending in .json";
	}
	for (const std::string& path : shippedPresets()) {
		const std::optional<std::vector<tools::ParamSetting>> settings = tools::readPreset(path, session->params(), &error);
		if (!settings) {
			ADD_FAILURE() << error;
			continue;
		}
		EXPECT_FALSE(settings->empty()) << path << " sets nothing";
	}
}

TEST(ShippedPresets, EveryPresetDrawsAFireOnASheet)
{
	const std::vector<std::string> presets = shippedPresets();
	ASSERT_FALSE(presets.empty());
	const std::string folder = scratchFolder("shipped-presets");
	std::vector<std::string> args = { "sheet", "--presets" };
	args.insert(args.end(), presets.begin(), presets.end());
	const std::vector<std::string> rest = { "--per-row", std::to_string(presets.size()), "--cell", "64x36", "--warmup",
		"4", "-o", "sheet.png" };
	args.insert(args.end(), rest.begin(), rest.end());
	const ToolRun run = runTool(args, folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;

	const tools::RgbaImage sheet = loadPng(folder + "/sheet.png");
	tools::SheetLayout layout;
	layout.columns = static_cast<int>(presets.size());
	layout.cell = { 64, 36 };
	ASSERT_EQ(sheet.width, layout.sheet().width);
	for (int column = 0; column < layout.columns; ++column) {
		int lit = 0;
		for (int y = layout.cellY(0); y < layout.cellY(0) + 36; ++y) {
			for (int x = layout.cellX(column); x < layout.cellX(column) + 64; ++x) {
				const std::uint8_t* pixel = sheet.at(x, y);
				if (std::max({ pixel[0], pixel[1], pixel[2] }) > 100)
					++lit;
			}
		}
		EXPECT_GT(lit, 64 * 36 / 20) << presets[static_cast<std::size_t>(column)] << " draws too little fire";
	}
}

// Mean of R, G and B over black, 0 to 1: a transparent background counts as black, as a
// viewer's dark stage shows it.
double brightnessOverBlack(const tools::RgbaImage& image)
{
	double sum = 0.0;
	for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
		const double alpha = image.pixels[at + 3] / 255.0;
		sum += alpha * (image.pixels[at] + image.pixels[at + 1] + image.pixels[at + 2]);
	}
	return sum / (3.0 * 255.0 * static_cast<double>(image.pixels.size() / 4));
}

// The track's two halves: 4 bars of pad and voice alone, then 4 bars of the whole house groove,
// at 124 bpm (7.74 s each). A preset with maps must be at least half as bright again in the
// second, drawn with nothing but --audio; a second after each start is left out, where the
// level's attack and release are still moving. The ratios are printed for the record.
TEST(ShippedPresets, PresetsWithMapsBrightenTheLoudHalfOfATrack)
{
	const std::string folder = scratchFolder("presets-react");
	audiofixture::HouseTrack house;
	house.introBars = 4;
	house.drumSeconds = 4 * 4 * 60.0 / house.bpm;
	audiofixture::writeWav(folder + "/house.wav", audiofixture::houseTrack(house));
	const double change = house.drumSeconds;
	constexpr double kFps = 10.0;

	int reacting = 0;
	for (const std::string& path : shippedPresets()) {
		std::string error;
		const std::optional<std::vector<tools::audio::ParamMapText>> maps = tools::audio::readPresetMaps(path, &error);
		ASSERT_TRUE(maps) << error;
		if (maps->empty())
			continue;
		++reacting;
		const std::string pattern = "f_%03d.png";
		const ToolRun run = runTool({ "render", "--size", "64x36", "--fps", "10", "--warmup", "2", "--quiet", "--audio",
										"house.wav", "--preset", path, "-o", pattern },
			folder);
		ASSERT_EQ(run.exitCode, 0) << path << ": " << run.err;
		double quiet = 0.0, loud = 0.0;
		int quietFrames = 0, loudFrames = 0;
		for (int frame = 0;; ++frame) {
			char name[32];
			std::snprintf(name, sizeof name, pattern.c_str(), frame);
			if (!std::ifstream(folder + "/" + name))
				break;
			const double seconds = frame / kFps;
			const bool inQuiet = seconds >= 1.0 && seconds < change;
			const bool inLoud = seconds >= change + 1.0;
			if (!inQuiet && !inLoud)
				continue;
			const double light = brightnessOverBlack(loadPng(folder + "/" + name));
			(inQuiet ? quiet : loud) += light;
			(inQuiet ? quietFrames : loudFrames) += 1;
		}
		ASSERT_GT(quietFrames, 40) << path;
		ASSERT_GT(loudFrames, 40) << path;
		const double ratio = (loud / loudFrames) / (quiet / quietFrames);
		std::printf("%s: quiet %.4f, loud %.4f, loud/quiet %.2f\n", path.c_str(), quiet / quietFrames,
			loud / loudFrames, ratio);
		EXPECT_GE(ratio, 1.5) << path << " barely answers the track";
	}
	EXPECT_GE(reacting, 3) << "at least three shipped presets hold maps for a track";
}

// Each file a user or a sender could hand over, read both as a preset and as a keys file:
// refused with a message that says why, quoting little and nothing raw, and never a hang or a
// crash (a FIFO with no writer would block an ordinary open for ever).
TEST(PresetFiles, HostileFilesAreRefusedWithAShortClearMessage)
{
	struct Case {
		const char* name;
		std::string text;        // the file's contents; ignored for a directory or a FIFO
		const char* presetError;  // null: the preset reads
		const char* keysError;    // null: the keys file reads
		mode_t kind = S_IFREG;
	};
	const std::string deep = std::string(100000, '[') + std::string(100000, ']');
	const std::string wideKey(200000, 'k');
	const std::string padded = "{\"Turn\": 30}" + std::string((1 << 20) - 12, ' ');
	const Case cases[] = {
		{ "empty", "", "not JSON", "not JSON" },
		{ "2 MiB", "{\"Turn\": 30}" + std::string(2 << 20, ' '), "is larger than 1 MiB", "is larger than 1 MiB" },
		{ "exactly 1 MiB", padded, nullptr, "Turn, wants a list of [seconds, value] keys" },
		{ "100,000 deep", "{\"Turn\": " + deep + "}", "Turn: nested deeper than 32", "Turn: nested deeper than 32" },
		{ "100,000 deep at the top", deep, "must be a JSON object", "must be a JSON object" },
		{ "past a double's range", "{\"Turn\": 1e400}", "Turn: 1e400 is out of range", "Turn: 1e400 is out of range" },
		{ "past a float's range", "{\"Turn\": [[0, -1e39]]}", "Turn: -1e39 is out of range", "Turn: -1e39 is out of range" },
		{ "a huge whole number", "{\"Turn\": " + std::string(400, '9') + "}", "is out of range", "is out of range" },
		{ "a directory", "", "is a directory", "is a directory", S_IFDIR },
		{ "a FIFO", "", "is not a regular file (it is a FIFO)", "is not a regular file (it is a FIFO)", S_IFIFO },
		{ "control characters in a label", "{\"Shape\": \"\\u001b[2J\\u0007" + std::string(300, 'x') + "\"}",
			"Shape: no label '\\x1b[2J\\x07xxx", "Shape, wants a list of [seconds, value] keys" },
		{ "a long unknown name", "{\"" + wideKey + "\": 1}", "no parameter named 'kkkk", "no parameter named 'kkkk" },
		{ "a long string in bad syntax", "{\"Turn\": \"" + wideKey + "\n\"}", "not JSON", "not JSON" },
		{ "a key given twice", "{\"Turn\": 10, \"Size\": 1, \"Turn\": 20}", "\"Turn\" is given twice",
			"\"Turn\" is given twice" },
		{ "a member given twice inside an entry", "{\"Turn\": {\"keys\": [[0, 1]], \"keys\": [[0, 2]]}}",
			"Turn: \"keys\" is given twice", "Turn: \"keys\" is given twice" },
		{ "a plain preset", "{\"Shape\": \"Head\", \"Turn\": 30}", nullptr, "Shape, wants a list" },
		{ "plain keys", "{\"Turn\": [[0, -30], [2, 30]]}", "Turn: wants a number", nullptr },
	};
	const std::vector<host::ParamDesc>& params = pluginParams();
	ASSERT_FALSE(params.empty());
	for (const Case& c : cases) {
		const std::string path = scratchFolder("hostile-presets") + "/file.json";
		if (c.kind == S_IFDIR)
			ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << c.name;
		else if (c.kind == S_IFIFO)
			ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << c.name;
		else
			std::ofstream(path, std::ios::binary) << c.text;

		const auto check = [&](const char* reader, bool read, const std::string& error, const char* want) {
			if (!want) {
				EXPECT_TRUE(read) << c.name << " as " << reader << ": " << error;
				return;
			}
			EXPECT_FALSE(read) << c.name << " as " << reader;
			EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.name << " as " << reader << ": " << error;
			EXPECT_NE(error.find(want), std::string::npos) << c.name << " as " << reader << ": " << error;
			// The file's name and the message's own words, with at most 80 characters of the input.
			EXPECT_LT(error.size(), path.size() + 800) << c.name << " as " << reader;
			EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
				<< c.name << " as " << reader << ": a control character in " << error;
		};
		std::string error;
		check("a preset", tools::readPreset(path, params, &error).has_value(), error, c.presetError);
		error.clear();
		check("keys", tools::readKeys(path, params, &error).has_value(), error, c.keysError);
	}
}

}  // namespace
