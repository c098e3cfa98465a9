#pragma once
// An off-screen framebuffer drawing into one colour texture, kept across frames and made
// anew only when its size or format changes. It owns both GL objects: moving hands them over,
// and release() or the destructor deletes them exactly once, while a context is current.

#include <cstdint>

#include "fx/gl/Texture.h"

namespace fx::gl {

struct RenderTarget {
	std::uint32_t framebuffer = 0;  // GL framebuffer name; 0 when the target is empty
	Texture color;                  // the colour attachment; its size and format are the target's

	RenderTarget() = default;
	~RenderTarget() { release(); }
	RenderTarget(const RenderTarget&) = delete;
	RenderTarget& operator=(const RenderTarget&) = delete;
	RenderTarget(RenderTarget&& other) noexcept;
	RenderTarget& operator=(RenderTarget&& other) noexcept;

	// Discards the old objects and makes a framebuffer with a new 2D colour texture (`desc`
	// without pixels) cleared to (0, 0, 0, 0). False, with the target empty, for a texture GL
	// refused or an incomplete framebuffer. Leaves the framebuffer binding, the active unit and
	// unit 0's 2D binding as it found them on every path.
	bool create(const TextureDesc& desc);

	// True when it (re)created the target, whether or not that worked; false, with no GL call
	// at all, when the target already has this size and format. Filter, wrap and mipmaps are
	// not compared: they never change for a given caller.
	bool ensure(const TextureDesc& desc);

	// Deletes the framebuffer and the colour texture; the target becomes empty.
	void release();
};

}  // namespace fx::gl
