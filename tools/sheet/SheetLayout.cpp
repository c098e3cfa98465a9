/*
 * Adds up the sheet's size; the last column and row have no gutter after them, hence the
 * subtraction.
 */
#include "tools/sheet/SheetLayout.h"

namespace tools {

ImageSize SheetLayout::sheet() const
{
	return { 2 * kMargin + columns * pitchX() - kGutter, 2 * kMargin + rows * pitchY() - kGutter };
}

}  // namespace tools
