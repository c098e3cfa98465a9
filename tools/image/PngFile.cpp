#include "tools/image/PngFile.h"

#include "tools/base/FileBeside.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tools {
namespace {

bool isOpaque(const RgbaImage& image)
{
	for (std::size_t at = 3; at < image.pixels.size(); at += 4) {
		if (image.pixels[at] != 255)
			return false;
	}
	return true;
}

// An opaque picture is stored without its alpha channel: a quarter smaller, the same pixels.
std::vector<std::uint8_t> rgbOnly(const RgbaImage& image)
{
	std::vector<std::uint8_t> rgb(image.pixels.size() / 4u * 3u);
	for (std::size_t from = 0, to = 0; from < image.pixels.size(); from += 4, to += 3)
		std::memcpy(&rgb[to], &image.pixels[from], 3);
	return rgb;
}

}  // namespace

bool writePng(const std::string& path, const RgbaImage& image, std::string* error)
{
	png_image header;
	std::memset(&header, 0, sizeof header);
	header.version = PNG_IMAGE_VERSION;
	header.width = static_cast<png_uint_32>(image.width);
	header.height = static_cast<png_uint_32>(image.height);

	const bool opaque = isOpaque(image);
	const std::vector<std::uint8_t> rgb = opaque ? rgbOnly(image) : std::vector<std::uint8_t>();
	header.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
	const void* pixels = opaque ? rgb.data() : image.pixels.data();

	FileBeside file(path, "png");
	if (!png_image_write_to_file(&header, file.partial().c_str(), 0, pixels, 0, nullptr)) {
		*error = "cannot write " + path + ": " + header.message;
		return false;
	}
	return file.publish(error);
}

std::optional<RgbaImage> readPng(const std::string& path, std::string* error)
{
	png_image header;
	std::memset(&header, 0, sizeof header);
	header.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&header, path.c_str())) {
		*error = "cannot read " + path + ": " + header.message;
		return std::nullopt;
	}
	header.format = PNG_FORMAT_RGBA;
	RgbaImage image(static_cast<int>(header.width), static_cast<int>(header.height));
	if (!png_image_finish_read(&header, nullptr, image.pixels.data(), 0, nullptr)) {
		*error = "cannot read " + path + ": " + header.message;
		png_image_free(&header);
		return std::nullopt;
	}
	return image;
}

}  // namespace tools
