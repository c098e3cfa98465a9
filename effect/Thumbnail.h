#pragma once
// The picture a host shows for Emberlich in its browser: the default fire over black, drawn by
// scripts/make-thumbnail.sh into effect/thumbnail.png and embedded at build time
// (cmake/Thumbnail.cmake), so the plugin reads no file and links no image library.

namespace emberlich {

// RGBA8, straight alpha, rows top to bottom as in the PNG: thumbnailWidth * thumbnailHeight * 4 bytes.
extern const unsigned char thumbnailRgba[];
extern const unsigned int thumbnailWidth;
extern const unsigned int thumbnailHeight;

}  // namespace emberlich
