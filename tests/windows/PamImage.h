#pragma once
// Frames handed from the Windows test host to the Linux comparison as PAM files (netpbm's
// RGBA format: a short text header, then raw rows top-down), which need no image library
// on either side.

#include <cstdint>
#include <string>
#include <vector>

namespace session {

// `pixels` is RGBA8 with rows bottom-up as GL reads them; the file gets them top-down.
bool writePam(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
	std::string* error);

// Back to RGBA8 rows bottom-up; false with a reason when the file is missing or not such a PAM.
bool readPam(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* pixels, std::string* error);

}  // namespace session
