/*
 * Turns frames read from GL into top-down pictures and pastes one picture into another. Both
 * conversions fill the image from its top row down while glRowForTopRow fetches the matching
 * source row from the bottom up. One divides the colour by alpha, the other keeps the colour and
 * sets alpha to 255. glPixels must hold width * height * 4 bytes, since its size is not checked
 * here.
 */
#include "tools/image/RgbaImage.h"

#include <algorithm>
#include <cstring>

namespace tools {
namespace {

// c / a in 0..255 with rounding; premultiplied colour never exceeds its alpha, but a plugin
// that breaks the rule is clamped rather than wrapped.
std::uint8_t unpremultiplied(std::uint8_t colour, std::uint8_t alpha)
{
	// Adding half of alpha rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 =
	// 128. Alpha must not be 0; the caller handles that case first.
	const unsigned value = (static_cast<unsigned>(colour) * 255u + alpha / 2u) / alpha;
	return static_cast<std::uint8_t>(std::min(value, 255u));
}

const std::uint8_t* glRowForTopRow(const std::vector<std::uint8_t>& glPixels, int width, int height, int y)
{
	return &glPixels[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) * 4u];
}

}  // namespace

RgbaImage straightFromGlFrame(const std::vector<std::uint8_t>& glPixels, int width, int height)
{
	RgbaImage image(width, height);
	for (int y = 0; y < height; ++y) {
		const std::uint8_t* from = glRowForTopRow(glPixels, width, height, y);
		std::uint8_t* to = image.at(0, y);
		for (int x = 0; x < width; ++x, from += 4, to += 4) {
			const std::uint8_t alpha = from[3];
			if (alpha == 0) {
				std::memset(to, 0, 4);
				continue;
			}
			for (int channel = 0; channel < 3; ++channel)
				to[channel] = unpremultiplied(from[channel], alpha);
			to[3] = alpha;
		}
	}
	return image;
}

RgbaImage overBlackFromGlFrame(const std::vector<std::uint8_t>& glPixels, int width, int height)
{
	RgbaImage image(width, height);
	for (int y = 0; y < height; ++y) {
		const std::uint8_t* from = glRowForTopRow(glPixels, width, height, y);
		std::uint8_t* to = image.at(0, y);
		for (int x = 0; x < width; ++x, from += 4, to += 4) {
			std::memcpy(to, from, 3);
			to[3] = 255;
		}
	}
	return image;
}

void blit(const RgbaImage& source, RgbaImage* target, int x, int y)
{
	// Columns are counted in the source: x = -3 gives left = 3, so source column 3 lands in target
	// column 0.
	const int left = std::max(0, -x);
	const int right = std::min(source.width, target->width - x);
	if (right <= left)
		return;
	for (int row = std::max(0, -y); row < source.height && row + y < target->height; ++row) {
		std::memcpy(target->at(x + left, y + row), source.at(left, row),
			static_cast<std::size_t>(right - left) * 4u);
	}
}

}  // namespace tools
