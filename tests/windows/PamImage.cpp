#include "PamImage.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace session {
namespace {

constexpr std::size_t kChannels = 4;

std::size_t rowBytes(int width)
{
	return static_cast<std::size_t>(width) * kChannels;
}

// Rows bottom-up to top-down and back: the same swap both ways.
std::vector<std::uint8_t> flipped(const std::vector<std::uint8_t>& pixels, int width, int height)
{
	std::vector<std::uint8_t> out(pixels.size());
	const std::size_t row = rowBytes(width);
	for (int y = 0; y < height; ++y) {
		const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
		std::copy(from, from + static_cast<std::ptrdiff_t>(row),
			out.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
	}
	return out;
}

}  // namespace

bool writePam(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
	std::string* error, RowOrder order)
{
	if (width <= 0 || height <= 0 || pixels.size() != rowBytes(width) * static_cast<std::size_t>(height)) {
		*error = path + ": pixel count does not match " + std::to_string(width) + "x" + std::to_string(height);
		return false;
	}
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
	const std::vector<std::uint8_t> rows = order == RowOrder::BottomUp ? flipped(pixels, width, height) : pixels;
	out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
	out.close();
	if (!out) {
		*error = path + ": cannot be written";
		return false;
	}
	return true;
}

bool readPam(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* pixels, std::string* error,
	RowOrder order)
{
	std::ifstream in(path, std::ios::binary);
	if (!in) {
		*error = path + ": cannot be opened";
		return false;
	}
	std::string line;
	int depth = 0;
	int maxValue = 0;
	*width = 0;
	*height = 0;
	if (!std::getline(in, line) || line != "P7") {
		*error = path + ": not a PAM file";
		return false;
	}
	while (std::getline(in, line) && line != "ENDHDR") {
		std::istringstream fields(line);
		std::string key;
		fields >> key;
		if (key == "WIDTH")
			fields >> *width;
		else if (key == "HEIGHT")
			fields >> *height;
		else if (key == "DEPTH")
			fields >> depth;
		else if (key == "MAXVAL")
			fields >> maxValue;
	}
	if (line != "ENDHDR" || *width <= 0 || *height <= 0 || depth != 4 || maxValue != 255) {
		*error = path + ": not an 8-bit RGBA PAM file";
		return false;
	}
	std::vector<std::uint8_t> rows(rowBytes(*width) * static_cast<std::size_t>(*height));
	in.read(reinterpret_cast<char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
	if (in.gcount() != static_cast<std::streamsize>(rows.size())) {
		*error = path + ": truncated";
		return false;
	}
	*pixels = order == RowOrder::BottomUp ? flipped(rows, *width, *height) : rows;
	return true;
}

}  // namespace session
