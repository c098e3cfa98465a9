#pragma once
// A 2D texture as a plain record: its GL name, size and internal format. An all-zero record
// is a valid empty texture. The GL object is deleted by release() while a context is current,
// never by a destructor, so records can be copied and zero-filled freely.

#include <cstdint>

namespace fx::gl {

struct Texture {
	std::uint32_t id = 0;      // GL texture name; 0 when empty
	std::int32_t width = 0;    // pixels, as passed to create
	std::int32_t height = 0;   // pixels
	std::uint32_t format = 0;  // GL internal format

	// Makes a new texture and fills the record; answers false, with the record empty, when the
	// texture's storage was not made at the size asked (a size of 0 or less, a format GL
	// refused, no memory). An error left pending by earlier work is neither read nor cleared.
	// `filter` is the magnification filter and, without mipmaps, the minification filter;
	// with mipmaps the chain is built and minification uses GL_LINEAR_MIPMAP_LINEAR.
	// `pixels` holds tightly packed rows in `pixelFormat`/`pixelType`; when null, storage
	// is allocated and the layout is derived from `format`. Overwrites `id` without
	// deleting an earlier texture: release first. Leaves the active unit, the 2D binding
	// of unit 0 and the unpack alignment as it found them.
	bool create(std::int32_t width, std::int32_t height, std::uint32_t format, std::uint32_t filter,
		std::uint32_t wrap, const void* pixels, std::uint32_t pixelFormat, std::uint32_t pixelType,
		bool mipmaps);

	// Deletes the texture if there is one and empties the record.
	void release();

	// release(), then false for a width or height of 0 or less, else create(...).
	bool recreate(std::int32_t width, std::int32_t height, std::uint32_t format, std::uint32_t filter,
		std::uint32_t wrap, const void* pixels, std::uint32_t pixelFormat, std::uint32_t pixelType,
		bool mipmaps);
};

}  // namespace fx::gl
