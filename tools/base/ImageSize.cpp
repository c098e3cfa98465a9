/*
 * Splits the text at its first 'x' and leaves each side to parseCount, which refuses empty sides,
 * spaces and trailing characters.
 */
#include "tools/base/ImageSize.h"

#include "tools/base/Numbers.h"

namespace tools {

std::optional<ImageSize> parseImageSize(const std::string& text, std::string* error)
{
	const std::size_t cross = text.find('x');
	const std::optional<long> width =
		cross == std::string::npos ? std::nullopt : parseCount(text.substr(0, cross), 1, kMaxImageSide);
	// For "1x2x3" the height is read from "2x3", which is refused.
	const std::optional<long> height =
		cross == std::string::npos ? std::nullopt : parseCount(text.substr(cross + 1), 1, kMaxImageSide);
	if (!width || !height) {
		*error = "'" + text + "' must be WIDTHxHEIGHT (e.g. 1280x720), each side a whole number from 1 to "
			+ std::to_string(kMaxImageSide);
		return std::nullopt;
	}
	return ImageSize{ static_cast<int>(*width), static_cast<int>(*height) };
}

}  // namespace tools
