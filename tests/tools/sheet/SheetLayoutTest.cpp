// Where a contact sheet puts its cells, labels, gutters and margins.

#include "tools/sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SheetLayout, SheetSizeIsCellsLabelBandsGuttersAndMargins)
{
	tools::SheetLayout layout;
	layout.columns = 7;
	layout.rows = 3;
	layout.cell = { 160, 90 };
	layout.labelLines = 2;
	layout.lineHeight = 12;
	EXPECT_EQ(layout.cellCount(), 21);
	const int band = 2 * 12 + 2 * tools::SheetLayout::kLabelPadding;
	const tools::ImageSize sheet = layout.sheet();
	EXPECT_EQ(sheet.width, 2 * tools::SheetLayout::kMargin + 7 * 160 + 6 * tools::SheetLayout::kGutter);
	EXPECT_EQ(sheet.height, 2 * tools::SheetLayout::kMargin + 3 * (90 + band) + 2 * tools::SheetLayout::kGutter);
	// The last cell's label band ends one margin above the bottom.
	EXPECT_EQ(layout.cellY(2) + 90 + band + tools::SheetLayout::kMargin, sheet.height);
	EXPECT_EQ(layout.cellX(6) + 160 + tools::SheetLayout::kMargin, sheet.width);
}

}  // namespace
