#pragma once
// An off-screen framebuffer drawing into one colour texture, kept across frames and made
// anew only when its size or format changes. A plain record: an all-zero one is a valid
// empty target, and its GL objects go only through release() while a context is current.

#include <cstdint>

#include "fx/gl/Texture.h"

namespace fx::gl {

struct RenderTarget {
	std::uint32_t framebuffer = 0;  // GL framebuffer name; 0 when the target is empty
	Texture color;                  // the colour attachment; its size and format are the target's

	// Discards the old objects and makes a framebuffer with a new colour texture cleared to
	// (0, 0, 0, 0). False, with the target empty, for a width or height of 0 or less, a
	// texture GL refused or an incomplete framebuffer. Leaves the framebuffer binding, the
	// active unit and unit 0's 2D binding as it found them on every path.
	bool create(std::int32_t width, std::int32_t height, std::uint32_t format, std::uint32_t filter,
		std::uint32_t wrap);

	// True when it (re)created the target, whether or not that worked; false, with no GL
	// call at all, when the target already has this size and format. Filter and wrap are
	// not compared: they never change for a given caller.
	bool ensure(std::int32_t width, std::int32_t height, std::uint32_t format, std::uint32_t filter,
		std::uint32_t wrap);

	// Deletes the framebuffer and the colour texture; the target becomes empty.
	void release();
};

}  // namespace fx::gl
