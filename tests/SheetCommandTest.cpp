// `emberlich sheet` as a user runs it: the built tool, the real plugin, the real driver.

#include "RenderToolRun.h"

#include "tools/SheetLayout.h"

#include <gtest/gtest.h>

namespace {

// Counts the pixels whose red byte is above 120 and asks for more than a fiftieth of the
// rectangle, so a few stray bright pixels do not pass for a flame. For a 64x36 cell, 2304 / 50 is
// 46 in whole numbers, so 47 bright pixels are needed. The rectangle must lie inside the sheet,
// since the loops do no clipping.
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
	for (int y = top; y < top + height; ++y) {
		for (int x = left; x < left + width; ++x) {
			const std::uint8_t* pixel = sheet.at(x, y);
			// All three channels must pass 150, which keeps a saturated red or orange pixel from
			// counting as text. One such pixel is enough.
			if (pixel[0] > 150 && pixel[1] > 150 && pixel[2] > 150)
				return true;
		}
	}
	return false;
}

TEST(SheetCommand, OneLabelledCellPerStepOfEachAxis)
{
	const std::string folder = scratchFolder("sheet");
	// The range gives the columns -60, 0 and 60, and the two listed labels give the rows.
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
	layout.labelLines = 2;
	// The label's line height comes from the font; the sheet's width does not depend on it.
	ASSERT_EQ(sheet.width, layout.sheet().width);
	layout.lineHeight += (sheet.height - layout.sheet().height) / (layout.rows * layout.labelLines);
	EXPECT_GE(layout.lineHeight, 10) << "labels are readable";
	ASSERT_EQ(sheet.height, layout.sheet().height) << "rows of 36 pixels and two label lines each";

	for (int row = 0; row < layout.rows; ++row) {
		for (int column = 0; column < layout.columns; ++column) {
			const int x = layout.cellX(column);
			const int y = layout.cellY(row);
			EXPECT_TRUE(hasFire(sheet, x, y, 64, 36)) << "cell " << column << "," << row;
			EXPECT_TRUE(hasLabel(sheet, x, y + 36, 64, layout.labelBand())) << "label of cell " << column << "," << row;
			EXPECT_EQ(sheet.at(x, y)[3], 255) << "sheets are opaque";
		}
	}
	EXPECT_FALSE(hasLabel(sheet, 0, 0, sheet.width, tools::SheetLayout::kMargin)) << "the margin stays empty";
}

TEST(SheetCommand, BadAxesAndOutputsFailBeforeAnyCellIsDrawn)
{
	struct Case {
		const char* name;
		std::vector<std::string> args;
		const char* inMessage;
	};
	const Case cases[] = {
		{ "no axis", {}, "needs --columns, --rows or both" },
		{ "unknown parameter", { "--columns", "Hue" }, "no parameter named 'Hue'" },
		{ "float without values", { "--rows", "Turn" }, "Turn is not an option parameter" },
		{ "video output", { "--columns", "Shape", "-o", "sheet.gif" }, "a sheet is one picture" },
		{ "sheet beyond the size limit", { "--columns", "Turn=-90:90:64", "--cell", "4096x16" }, "more than 16384" },
		{ "missing font", { "--columns", "Shape", "--font", "/nonexistent.ttf" }, "fonts-dejavu-core" },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("bad-sheet");
		std::vector<std::string> args = { "sheet", "--quiet" };
		args.insert(args.end(), c.args.begin(), c.args.end());
		const ToolRun run = runTool(args, folder);
		EXPECT_NE(run.exitCode, 0) << c.name;
		EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << c.name << ": " << run.err;
		// A refused command must leave no partial picture behind, which is why the folder has to
		// be empty when the run starts.
		EXPECT_TRUE(filesIn(folder).empty()) << c.name;
	}
}

}  // namespace
