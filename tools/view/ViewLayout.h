#pragma once
// Where things sit in the view's window: the panel down the left side, the picture fitted into
// the rest, keeping its shape, centred, on whole pixels.

#include "tools/base/ImageSize.h"

#include <algorithm>
#include <cmath>

namespace tools::view {

constexpr int kPanelWidth = 360;

// The window's size when none is given: the panel beside the picture enlarged up to
// kLargestDefaultScale times to fit kLargestDefaultPicture, and no lower than
// kLowestDefaultWindow, so the panel keeps room.
constexpr double kLargestDefaultScale = 4.0;
constexpr ImageSize kLargestDefaultPicture{ 920, 720 };
constexpr int kLowestDefaultWindow = 480;

struct PictureRect {
	int x = 0;  // from the window's left edge
	int y = 0;  // from the window's top edge
	int width = 0;
	int height = 0;
};

inline PictureRect pictureRect(ImageSize window, ImageSize preview)
{
	const int areaWidth = std::max(window.width - kPanelWidth, 1);
	const double scale = std::min(static_cast<double>(areaWidth) / preview.width,
		static_cast<double>(window.height) / preview.height);
	PictureRect rect;
	rect.width = std::max(1, static_cast<int>(std::lround(preview.width * scale)));
	rect.height = std::max(1, static_cast<int>(std::lround(preview.height * scale)));
	rect.x = kPanelWidth + (areaWidth - rect.width) / 2;
	rect.y = (window.height - rect.height) / 2;
	return rect;
}

}  // namespace tools::view
