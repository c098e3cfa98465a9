// `emberlich sheet` as a user runs it: the built tool, the real plugin, the real driver.

#include "RenderToolRun.h"

#include "tools/sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>

namespace {

// Only the red channel is tested, so a blue or green flame could fail here; isLit takes the
// brightest channel instead. The bound uses integer division: for a 64x36 cell it is 2304 / 50 =
// 46, so at least 47 pixels must have red above 120. A few stray bright pixels therefore do not
// count as fire.
bool hasFire(const tools::RgbaImage& sheet, int left, int top, int width, int height)
{
	int bright = 0;
	for (int y = top; y < top + height; ++y) {
		for (int x = left; x < left + width; ++x) {
			const std::uint8_t* pixel = sheet.at(x, y);
			if (pixel[0] > 120)
				++bright;
		}
	}
	return bright > width * height / 50;
}

// Label text is light on the dark ground of the band under each picture.
bool hasLabel(const tools::RgbaImage& sheet, int left, int top, int width, int height)
{
	// One pixel with all three channels above 150 settles it, unlike the area share hasFire asks
	// for, because thin glyphs cover little of the band. That strictness also serves the opposite
	// check: a false result means no such pixel anywhere in the area, which is how the margin is
	// shown to be empty.
	for (int y = top; y < top + height; ++y) {
		for (int x = left; x < left + width; ++x) {
			const std::uint8_t* pixel = sheet.at(x, y);
			if (pixel[0] > 150 && pixel[1] > 150 && pixel[2] > 150)
				return true;
		}
	}
	return false;
}

TEST(SheetCommand, OneLabelledCellPerStepOfEachAxis)
{
	const std::string folder = scratchFolder("sheet");
	// Three values of Turn make the columns and two shapes the rows, so 3 x 2 = 6 cells. The comma
	// separates the values, so "Fire Orb" with its space stays one value.
	const ToolRun run = runTool({ "sheet", "--columns", "Turn=-60:60:3", "--rows", "Shape=Skull,Fire Orb", "--cell",
									"64x36", "--warmup", "2", "-o", "sheet.png" },
		folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	EXPECT_NE(run.out.find("3 columns x 2 rows = 6 cells"), std::string::npos) << run.out;

	const tools::RgbaImage sheet = loadPng(folder + "/sheet.png");
	tools::SheetLayout layout;
	layout.columns = 3;
	layout.rows = 2;
	layout.cell = { 64, 36 };
	// One line for each of the two axes.
	layout.labelLines = 2;
	// The label's line height comes from the font; the sheet's width does not depend on it.
	ASSERT_EQ(sheet.width, layout.sheet().width);
	// The height left over against the default layout is shared among the 2 x 2 = 4 label lines
	// stacked down the sheet: 20 extra pixels would add 5 to the line height. The division drops a
	// remainder, so a surplus that is not a multiple of 4 fails the height check below.
	layout.lineHeight += (sheet.height - layout.sheet().height) / (layout.rows * layout.labelLines);
	EXPECT_GE(layout.lineHeight, 10) << "labels are readable";
	// This has to hold before any cell is sampled, since every cellX, cellY and labelBand below
	// comes from this layout and would point at the wrong pixels otherwise.
	ASSERT_EQ(sheet.height, layout.sheet().height) << "rows of 36 pixels and two label lines each";

	for (int row = 0; row < layout.rows; ++row) {
		for (int column = 0; column < layout.columns; ++column) {
			const int x = layout.cellX(column);
			const int y = layout.cellY(row);
			EXPECT_TRUE(hasFire(sheet, x, y, 64, 36)) << "cell " << column << "," << row;
			// The label band starts directly under the picture, 36 pixels below the cell's top.
			EXPECT_TRUE(hasLabel(sheet, x, y + 36, 64, layout.labelBand())) << "label of cell " << column << "," << row;
			EXPECT_EQ(sheet.at(x, y)[3], 255) << "sheets are opaque";
		}
	}
	EXPECT_FALSE(hasLabel(sheet, 0, 0, sheet.width, tools::SheetLayout::kMargin)) << "the margin stays empty";
}

// A fire of any palette: a bright channel over a fiftieth of the area.
bool isLit(const tools::RgbaImage& sheet, int left, int top, int width, int height)
{
	int bright = 0;
	for (int y = top; y < top + height; ++y) {
		for (int x = left; x < left + width; ++x) {
			const std::uint8_t* pixel = sheet.at(x, y);
			if (std::max({ pixel[0], pixel[1], pixel[2] }) > 120)
				++bright;
		}
	}
	return bright > width * height / 50;
}

// Summed red, green and blue over a cell's picture.
std::array<double, 3> channelSums(const tools::RgbaImage& sheet, int left, int top, int width, int height)
{
	// The braces zero the sums before anything is added.
	std::array<double, 3> sums{};
	for (int y = top; y < top + height; ++y) {
		for (int x = left; x < left + width; ++x) {
			for (int channel = 0; channel < 3; ++channel)
				sums[static_cast<std::size_t>(channel)] += sheet.at(x, y)[channel];
		}
	}
	return sums;
}

// Three presets at two per row need a second row with one place unused. The test checks the grid
// size, then each cell's light, label and dominant colour, and finally that unused place.
TEST(SheetCommand, PresetsMakeOneCellEachInRowsOfPerRowLabelledWithTheirNames)
{
	const std::string folder = scratchFolder("preset-sheet");
	std::ofstream(folder + "/blue.json") << R"({"Shape": "Head", "Palette": "Blue Flame"})";
	std::ofstream(folder + "/green.json") << R"({"Shape": "Fire Orb", "Palette": "Toxic Green"})";
	std::ofstream(folder + "/red.json") << R"({"Palette": "Hell Red", "Glow Color": [0.3, 0, 0]})";
	const ToolRun run = runTool({ "sheet", "--presets", "blue.json", "green.json", "red.json", "--per-row", "2",
									"--cell", "64x36", "--warmup", "2", "-o", "sheet.png" },
		folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	EXPECT_NE(run.out.find("2 columns x 2 rows = 3 cells"), std::string::npos) << run.out;

	const tools::RgbaImage sheet = loadPng(folder + "/sheet.png");
	tools::SheetLayout layout;
	layout.columns = 2;
	layout.rows = 2;
	layout.cell = { 64, 36 };
	layout.labelLines = 1;
	ASSERT_EQ(sheet.width, layout.sheet().width);
	// Each row has a single label line here, so the surplus height is divided by the number of
	// rows alone.
	layout.lineHeight += (sheet.height - layout.sheet().height) / layout.rows;
	ASSERT_EQ(sheet.height, layout.sheet().height) << "two rows of 36 pixels and one label line each";

	struct Cell {
		const char* preset;
		int column;
		int row;
		int strongest;  // the channel the preset's palette makes strongest
	};
	// Presets fill the grid row by row in the order given: the third, at index 2, lands in column
	// 2 % 2 = 0 of row 2 / 2 = 1. Channels count 0 red, 1 green, 2 blue.
	const Cell cells[] = { { "blue", 0, 0, 2 }, { "green", 1, 0, 1 }, { "red", 0, 1, 0 } };
	for (const Cell& cell : cells) {
		const int x = layout.cellX(cell.column);
		const int y = layout.cellY(cell.row);
		EXPECT_TRUE(isLit(sheet, x, y, 64, 36)) << cell.preset;
		EXPECT_TRUE(hasLabel(sheet, x, y + 36, 64, layout.labelBand())) << "label of " << cell.preset;
		const std::array<double, 3> sums = channelSums(sheet, x, y, 64, 36);
		for (int channel = 0; channel < 3; ++channel) {
			// A sum is never greater than itself, so comparing the strongest channel with itself
			// would always fail.
			if (channel == cell.strongest)
				continue;
			EXPECT_GT(sums[static_cast<std::size_t>(cell.strongest)], sums[static_cast<std::size_t>(channel)])
				<< cell.preset << ": channel " << cell.strongest << " against " << channel;
		}
	}
	// The margin's colour is the ground's.
	const std::uint8_t* ground = sheet.at(0, 0);
	int notGround = 0;
	// The area covers the picture and its label band, so a stray label without a picture is caught
	// too.
	for (int y = layout.cellY(1); y < layout.cellY(1) + 36 + layout.labelBand(); ++y) {
		for (int x = layout.cellX(1); x < layout.cellX(1) + 64; ++x) {
			// All four bytes must match exactly, alpha included.
			if (!std::equal(ground, ground + 4, sheet.at(x, y)))
				++notGround;
		}
	}
	EXPECT_EQ(notGround, 0) << "the place after the last preset stays empty ground";
}

TEST(SheetCommand, SetWinsOverEveryPreset)
{
	const std::string folder = scratchFolder("preset-sheet-set");
	std::ofstream(folder + "/blue.json") << R"({"Palette": "Blue Flame"})";
	std::ofstream(folder + "/purple.json") << R"({"Palette": "Purple Magic"})";
	// Neither preset asks for green, so a green cell can only come from --set. Without --per-row,
	// the checks below expect both presets side by side in one row.
	const ToolRun run = runTool({ "sheet", "--presets", "blue.json", "purple.json", "--set", "Palette=Toxic Green",
									"--cell", "64x36", "--warmup", "2", "-o", "sheet.png" },
		folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	const tools::RgbaImage sheet = loadPng(folder + "/sheet.png");
	// Only the first row's pictures are sampled, so the label line height is not fitted to the
	// sheet as in the tests above.
	tools::SheetLayout layout;
	layout.columns = 2;
	layout.cell = { 64, 36 };
	for (int column = 0; column < 2; ++column) {
		const std::array<double, 3> sums = channelSums(sheet, layout.cellX(column), layout.cellY(0), 64, 36);
		EXPECT_GT(sums[1], sums[0]) << "cell " << column << " is green, not the preset's palette";
		EXPECT_GT(sums[1], sums[2]) << "cell " << column << " is green, not the preset's palette";
	}
}

TEST(SheetCommand, BadAxesPresetsAndOutputsFailBeforeAnyCellIsDrawn)
{
	// The preset sits in a folder of its own because each case below requires its working folder
	// to end up empty.
	const std::string badPreset = scratchFolder("bad-preset") + "/bad.json";
	std::ofstream(badPreset) << R"({"Hue": 0.5})";
	struct Case {
		const char* name;
		std::vector<std::string> args;
		const char* inMessage;
	};
	// The cases that pair the bad preset with an axis or with --per-row 0 still expect the message
	// about the options, so that complaint must be reported even though the preset is faulty as
	// well. The size case asks for 64 columns of 4096 pixels, 262144 across, far over the limit of
	// 16384.
	const Case cases[] = {
		{ "no axis", {}, "needs --columns, --rows or both" },
		{ "unknown parameter", { "--columns", "Hue" }, "no parameter named 'Hue'" },
		{ "float without values", { "--rows", "Turn" }, "Turn is not an option parameter" },
		{ "video output", { "--columns", "Shape", "-o", "sheet.gif" }, "a sheet is one picture" },
		{ "sheet beyond the size limit", { "--columns", "Turn=-90:90:64", "--cell", "4096x16" }, "more than 16384" },
		{ "missing font", { "--columns", "Shape", "--font", "/nonexistent.ttf" }, "fonts-dejavu-core" },
		{ "presets with an axis", { "--presets", badPreset, "--rows", "Shape" }, "leave out --columns and --rows" },
		{ "per-row without presets", { "--columns", "Shape", "--per-row", "2" }, "--per-row: needs --presets" },
		{ "per-row of none", { "--presets", badPreset, "--per-row", "0" }, "from 1 to 64" },
		{ "missing preset", { "--presets", "/nonexistent.json" }, "/nonexistent.json: cannot be read" },
		{ "preset naming no parameter", { "--presets", badPreset }, "bad.json: no parameter named 'Hue'" },
		{ "one parameter on both axes", { "--columns", "Palette", "--rows", "Palette=Fire,Rainbow" },
			"--columns and --rows both name Palette" },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("bad-sheet");
		std::vector<std::string> args = { "sheet", "--quiet" };
		// The "no axis" case adds nothing, so the tool gets just "sheet --quiet".
		args.insert(args.end(), c.args.begin(), c.args.end());
		const ToolRun run = runTool(args, folder);
		EXPECT_NE(run.exitCode, 0) << c.name;
		EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << c.name << ": " << run.err;
		// filesIn lists names with a leading dot as well, so a hidden partial file would also fail
		// this.
		EXPECT_TRUE(filesIn(folder).empty()) << c.name;
	}
}

}  // namespace
