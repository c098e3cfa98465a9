#pragma once
// A 2D or 3D texture that owns its GL name: moving hands the texture over, and release() or the
// destructor deletes it exactly once, which must happen while the context that made it is
// current. An empty Texture (id 0) owns nothing.

#include <cstdint>

#include "fx/gl/GlHeaders.h"

namespace fx::gl {

// What to make. Fields after `wrap` are optional; the order is the order most callers know
// them in, so a short braced list reads { width, height, format, filter, wrap }.
struct TextureDesc {
	std::int32_t width = 0;             // pixels
	std::int32_t height = 0;            // pixels
	std::uint32_t format = 0;           // GL internal format
	std::uint32_t filter = 0;           // magnification, and minification without mipmaps
	std::uint32_t wrap = 0;             // every axis
	const void* pixels = nullptr;       // tightly packed rows; null allocates storage only
	std::uint32_t pixelFormat = 0;      // layout of `pixels`; derived from `format` when null
	std::uint32_t pixelType = 0;
	bool mipmaps = false;               // build the chain now; minify with GL_LINEAR_MIPMAP_LINEAR
	std::uint32_t target = GL_TEXTURE_2D;  // or GL_TEXTURE_3D
	std::int32_t depth = 1;             // layers of a 3D texture
};

struct Texture {
	std::uint32_t id = 0;          // GL texture name; 0 when empty
	std::uint32_t target = 0;      // GL_TEXTURE_2D or GL_TEXTURE_3D; 0 when empty
	std::int32_t width = 0;        // pixels
	std::int32_t height = 0;       // pixels
	std::int32_t depth = 0;        // 1 for a 2D texture
	std::uint32_t format = 0;      // GL internal format

	Texture() = default;
	~Texture() { release(); }
	Texture(const Texture&) = delete;
	Texture& operator=(const Texture&) = delete;
	Texture(Texture&& other) noexcept;
	Texture& operator=(Texture&& other) noexcept;

	// Releases any texture held, then makes a new one. False, with the texture empty, when its
	// storage was not made at the size asked (a size of 0 or less, a target or format GL
	// refused, no memory). An error left pending by earlier work is neither read nor cleared.
	// Leaves the active unit, unit 0's binding of the target and the unpack alignment as found.
	bool create(const TextureDesc& desc);

	// Deletes the texture if there is one; the texture becomes empty.
	void release();

private:
	void forget();
};

}  // namespace fx::gl
