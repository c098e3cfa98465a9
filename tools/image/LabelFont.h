#pragma once
// Label text drawn with FreeType from a TrueType font Debian ships (DejaVu Sans by default),
// antialiased and blended straight onto an RGBA image.

#include "tools/image/RgbaImage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tools {

// The font found when the tool was built; empty when none was.
std::string defaultLabelFontPath();

class LabelFont {
public:
	// Null with an error text when FreeType cannot open the file.
	static std::unique_ptr<LabelFont> open(const std::string& path, int pixelHeight, std::string* error);
	~LabelFont();

	LabelFont(const LabelFont&) = delete;
	LabelFont& operator=(const LabelFont&) = delete;

	// Distance from one baseline to the next, in pixels.
	int lineHeight() const { return lineHeight_; }
	// Height above the baseline of the tallest letters.
	int ascent() const { return ascent_; }

	// Width in pixels of `text` (UTF-8).
	int measure(const std::string& text) const;

	// Draws `text` with its baseline at `baselineY`, starting at `x`; glyph parts outside the
	// image are dropped. Ends with "..." where it would pass `maxWidth`.
	void draw(RgbaImage* image, int x, int baselineY, const std::string& text, std::array<std::uint8_t, 3> colour,
		int maxWidth) const;

private:
	LabelFont() = default;

	void* library_ = nullptr;  // FT_Library, kept opaque so users need no FreeType headers
	void* face_ = nullptr;     // FT_Face
	int lineHeight_ = 0;
	int ascent_ = 0;
};

}  // namespace tools
