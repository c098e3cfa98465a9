#include "tools/image/PngFile.h"

#include "tools/base/FileBeside.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tools {
namespace {

// zlib level 2 with every row filtered as the difference from the row above: about five times
// as fast as libpng's default (level 6, a filter chosen row by row) on a 1080p fire frame, for
// files about 28% larger (604 kB against 776 kB opaque, 801 kB against 1030 kB with alpha).
constexpr int kPngZlibLevel = 2;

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

// Where libpng's bytes go, and why the first write that failed did.
struct PngSink {
	std::FILE* file;
	int writeError = 0;
};

extern "C" void writePngBytes(png_structp png, png_bytep bytes, png_size_t count)
{
	PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
	if (std::fwrite(bytes, 1, count, sink->file) != count) {
		sink->writeError = errno != 0 ? errno : EIO;
		png_error(png, "write failed");
	}
}

extern "C" void flushPngBytes(png_structp png)
{
	PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
	if (std::fflush(sink->file) != 0) {
		sink->writeError = errno != 0 ? errno : EIO;
		png_error(png, "write failed");
	}
}

// libpng's own report would go to standard error beside ours; the sink's errno says it better.
extern "C" void quietPngError(png_structp png, png_const_charp)
{
	png_longjmp(png, 1);
}

extern "C" void quietPngWarning(png_structp, png_const_charp) {}

// The rows of an RGB (opaque) or RGBA picture into `sink`. libpng reports its errors by jumping
// back into this function, which holds nothing that would leak.
bool encodePng(PngSink* sink, const std::uint8_t* pixels, int width, int height, bool opaque)
{
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPngError, quietPngWarning);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	if (!png || !info || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		return false;
	}
	png_set_write_fn(png, sink, writePngBytes, flushPngBytes);
	png_set_compression_level(png, kPngZlibLevel);
	png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
	png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
		opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
		PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	const std::size_t rowBytes = static_cast<std::size_t>(width) * (opaque ? 3u : 4u);
	for (int row = 0; row < height; ++row)
		png_write_row(png, pixels + static_cast<std::size_t>(row) * rowBytes);
	png_write_end(png, info);
	png_destroy_write_struct(&png, &info);
	return true;
}

}  // namespace

bool writePngBeside(const FileBeside& file, const RgbaImage& image, std::string* error)
{
	std::FILE* out = std::fopen(file.partial().c_str(), "wb");
	if (!out) {
		*error = cannotWrite(file.path(), errno);
		return false;
	}
	const bool opaque = isOpaque(image);
	const std::vector<std::uint8_t> rgb = opaque ? rgbOnly(image) : std::vector<std::uint8_t>();
	const std::uint8_t* pixels = opaque ? rgb.data() : image.pixels.data();

	PngSink sink{ out };
	errno = 0;
	const bool encoded = encodePng(&sink, pixels, image.width, image.height, opaque);
	// stdio holds the last bytes until the flush; a full disk may show only there.
	const bool flushed = encoded && std::fflush(out) == 0;
	const int flushError = errno;
	const bool closed = std::fclose(out) == 0;
	const int closeError = errno;
	if (!encoded) {
		*error = sink.writeError != 0 ? cannotWrite(file.path(), sink.writeError)
									   : "cannot write " + file.path() + ": libpng failed";
		return false;
	}
	if (!flushed || !closed) {
		*error = cannotWrite(file.path(), !flushed ? flushError : closeError);
		return false;
	}
	return true;
}

bool writePng(const std::string& path, const RgbaImage& image, std::string* error)
{
	FileBeside file(path, "png");
	return writePngBeside(file, image, error) && file.publish(error);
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
