#pragma once
// Frames handed from the Windows test host to the Linux comparison as PAM files (netpbm's
// RGBA format: a short text header, then raw rows top-down), which need no image library
// on either side.

#include <cstdint>
#include <string>
#include <vector>

namespace session {

// How the rows of `pixels` run: bottom-up as GL reads frames, or top-down as pictures are kept.
enum class RowOrder { BottomUp, TopDown };

// `pixels` is RGBA8 with rows in `order`; the file always gets them top-down.
bool writePam(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
	std::string* error, RowOrder order = RowOrder::BottomUp);

// Back to RGBA8 rows in `order`; false with a reason when the file is missing or not such a PAM.
bool readPam(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* pixels, std::string* error,
	RowOrder order = RowOrder::BottomUp);

}  // namespace session
