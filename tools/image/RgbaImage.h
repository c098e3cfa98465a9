#pragma once
// Pictures as files want them: rows top-down, 8-bit RGBA with straight (not premultiplied) alpha.

#include <cstdint>
#include <vector>

namespace tools {

struct RgbaImage {
	int width = 0;
	int height = 0;
	std::vector<std::uint8_t> pixels;  // width * height * 4, the first row is the top of the picture

	RgbaImage() = default;
	RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u) {}

	std::uint8_t* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u]; }
	const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u]; }
};

// GL hands rows bottom-up with premultiplied colour; PNG wants them top-down with straight
// colour. Pixels with alpha 0 become (0, 0, 0, 0).
RgbaImage straightFromGlFrame(const std::vector<std::uint8_t>& glPixels, int width, int height);

// The same frame laid over black, opaque: what a format without alpha shows. For premultiplied
// colour that is the colour itself.
RgbaImage overBlackFromGlFrame(const std::vector<std::uint8_t>& glPixels, int width, int height);

// Copies `source` into `target` with its top-left corner at (x, y); parts outside are dropped.
void blit(const RgbaImage& source, RgbaImage* target, int x, int y);

}  // namespace tools
