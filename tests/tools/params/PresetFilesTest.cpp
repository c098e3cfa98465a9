// The presets shipped in presets/: each must still read against the plugin's parameters, so a
// renamed parameter or label, or a narrowed range, cannot break one unnoticed; and each must
// draw a fire through the built tool.

#include "RenderToolRun.h"

#include "tools/params/ParamFiles.h"
#include "tools/session/PluginSession.h"
#include "tools/sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <memory>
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

}  // namespace
