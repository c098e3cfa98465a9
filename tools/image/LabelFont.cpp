/*
 * Opens a TrueType face at one pixel height, then measures and draws UTF-8 labels with it. Text
 * becomes code points, and each one is loaded into the face's single glyph slot, which the next
 * load overwrites. measure and draw are const yet both change that slot, so calls on one LabelFont
 * must not overlap between threads. Widths are plain sums of whole-pixel advances, without
 * kerning, in measuring and drawing alike.
 */
#include "tools/image/LabelFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

namespace tools {
namespace {

FT_Face faceOf(void* face)
{
	return static_cast<FT_Face>(face);
}

// Code points of UTF-8 text; a broken sequence becomes '?'.
std::vector<char32_t> codePoints(const std::string& text)
{
	std::vector<char32_t> points;
	for (std::size_t at = 0; at < text.size();) {
		const unsigned char lead = static_cast<unsigned char>(text[at]);
		// The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
		// one.
		const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
		// Skipping a single byte lets decoding resume at the next one, and the length test keeps
		// the loop below inside the text.
		if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
			points.push_back(U'?');
			++at;
			continue;
		}
		// The mask keeps the lead byte's payload: for C3 A9, C3 & 1F is 3, then 3 << 6 | 29 gives
		// E9.
		char32_t point = length == 1 ? lead : lead & (0x7F >> length);
		for (int next = 1; next < length; ++next)
			point = (point << 6) | (static_cast<unsigned char>(text[at + static_cast<std::size_t>(next)]) & 0x3F);
		points.push_back(point);
		at += static_cast<std::size_t>(length);
	}
	return points;
}

int advanceOf(FT_Face face, char32_t point)
{
	if (FT_Load_Char(face, point, FT_LOAD_DEFAULT) != 0)
		return 0;
	// Advances are in 1/64 pixel, so 704 becomes 11.
	return static_cast<int>(face->glyph->advance.x >> 6);
}

void blendGlyph(RgbaImage* image, const FT_Bitmap& bitmap, int left, int top, std::array<std::uint8_t, 3> colour)
{
	for (unsigned row = 0; row < bitmap.rows; ++row) {
		const int y = top + static_cast<int>(row);
		if (y < 0 || y >= image->height)
			continue;
		for (unsigned column = 0; column < bitmap.width; ++column) {
			const int x = left + static_cast<int>(column);
			if (x < 0 || x >= image->width)
				continue;
			// Rows are `pitch` bytes apart, which may be more than the bitmap's width.
			const unsigned cover = bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(column)];
			std::uint8_t* pixel = image->at(x, y);
			// Adding 127 rounds to nearest: 200 over 100 at cover 128 gives 38427 / 255 = 150.
			for (int channel = 0; channel < 3; ++channel)
				pixel[channel] = static_cast<std::uint8_t>((colour[channel] * cover + pixel[channel] * (255u - cover) + 127u) / 255u);
			// Taking the larger value keeps opaque pixels opaque and makes text show on
			// transparent ones.
			pixel[3] = static_cast<std::uint8_t>(std::max<unsigned>(pixel[3], cover));
		}
	}
}

}  // namespace

std::string defaultLabelFontPath()
{
	return EMBERLICH_LABEL_FONT;
}

std::unique_ptr<LabelFont> LabelFont::open(const std::string& path, int pixelHeight, std::string* error)
{
	// Owned from the start, so each early return below frees what was already stored.
	std::unique_ptr<LabelFont> font(new LabelFont());
	FT_Library library = nullptr;
	if (FT_Init_FreeType(&library) != 0) {
		*error = "FreeType did not start";
		return nullptr;
	}
	font->library_ = library;
	FT_Face face = nullptr;
	if (path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
		*error = "cannot open label font '" + path
			+ "': install the Debian package fonts-dejavu-core or give a TrueType font with --font";
		return nullptr;
	}
	font->face_ = face;
	if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
		*error = "label font '" + path + "' has no size " + std::to_string(pixelHeight);
		return nullptr;
	}
	// These metrics follow the chosen size, so they are read only after FT_Set_Pixel_Sizes.
	font->lineHeight_ = static_cast<int>(face->size->metrics.height >> 6);
	font->ascent_ = static_cast<int>(face->size->metrics.ascender >> 6);
	return font;
}

LabelFont::~LabelFont()
{
	// The face goes first, since closing the library destroys its faces too.
	if (face_)
		FT_Done_Face(faceOf(face_));
	if (library_)
		FT_Done_FreeType(static_cast<FT_Library>(library_));
}

int LabelFont::measure(const std::string& text) const
{
	int width = 0;
	for (const char32_t point : codePoints(text))
		width += advanceOf(faceOf(face_), point);
	return width;
}

void LabelFont::draw(RgbaImage* image, int x, int baselineY, const std::string& text,
	std::array<std::uint8_t, 3> colour, int maxWidth) const
{
	FT_Face face = faceOf(face_);
	std::vector<char32_t> points = codePoints(text);
	if (measure(text) > maxWidth) {
		const int ellipsis = 3 * advanceOf(face, U'.');
		int width = 0;
		std::size_t keep = 0;
		// Room for the dots is reserved before each letter: with maxWidth 50, letters 10 wide and
		// dots 4, three letters stay and the result is 42 wide.
		while (keep < points.size() && width + advanceOf(face, points[keep]) + ellipsis <= maxWidth)
			width += advanceOf(face, points[keep++]);
		points.resize(keep);
		points.insert(points.end(), { U'.', U'.', U'.' });
	}
	int penX = x;
	for (const char32_t point : points) {
		if (FT_Load_Char(face, point, FT_LOAD_RENDER) != 0)
			continue;
		const FT_GlyphSlot glyph = face->glyph;
		// bitmap_top counts upwards from the baseline while image rows count downwards, hence the
		// subtraction.
		blendGlyph(image, glyph->bitmap, penX + glyph->bitmap_left, baselineY - glyph->bitmap_top, colour);
		penX += static_cast<int>(glyph->advance.x >> 6);
	}
}

}  // namespace tools
