#pragma once
// Where everything sits on a contact sheet: a grid of cells, each a rendered picture with a
// band of label lines under it, on a dark ground with a margin and gutters.

#include "tools/base/ImageSize.h"

namespace tools {

struct SheetLayout {
	int columns = 1;
	int rows = 1;
	ImageSize cell;
	int labelLines = 1;
	int lineHeight = 14;

	static constexpr int kMargin = 8;
	static constexpr int kGutter = 6;
	static constexpr int kLabelPadding = 3;

	int cellCount() const { return columns * rows; }
	int labelBand() const { return labelLines * lineHeight + 2 * kLabelPadding; }
	int pitchX() const { return cell.width + kGutter; }
	int pitchY() const { return cell.height + labelBand() + kGutter; }
	ImageSize sheet() const;

	// Top-left corner of the picture in cell (column, row).
	int cellX(int column) const { return kMargin + column * pitchX(); }
	int cellY(int row) const { return kMargin + row * pitchY(); }
	// Top of label line `line` (0 first) under the picture in `row`.
	int labelTop(int row, int line) const { return cellY(row) + cell.height + kLabelPadding + line * lineHeight; }
};

}  // namespace tools
