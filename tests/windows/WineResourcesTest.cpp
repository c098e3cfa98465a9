// What the Windows test host read from Emberlich.dll under Wine, against what the build put in:
// the thumbnail a host's browser shows (code 42) and the version resource Windows shows in a
// file's Details. The host writes both beside its frames (WglHostMain.cpp).

#include "PamImage.h"

#include "tools/image/PngFile.h"
#include "tools/image/RgbaImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kWineFrames = WINE_FRAMES_DIR;

std::map<std::string, std::string> versionEntries(std::istream& in)
{
	std::map<std::string, std::string> entries;
	for (std::string line; std::getline(in, line);) {
		const std::size_t equals = line.find('=');
		if (equals != std::string::npos)
			entries[line.substr(0, equals)] = line.substr(equals + 1);
	}
	return entries;
}

TEST(WineDll, ThumbnailIsTheStoredPictureTopRowFirst)
{
	std::string error;
	const std::optional<tools::RgbaImage> stored = tools::readPng(EMBERLICH_THUMBNAIL_PNG, &error);
	ASSERT_TRUE(stored) << error;

	int width = 0;
	int height = 0;
	std::vector<std::uint8_t> windows;
	ASSERT_TRUE(session::readPam(kWineFrames + "/thumbnail.pam", &width, &height, &windows, &error,
		session::RowOrder::TopDown))
		<< error << " (written by the Windows test host when the DLL answered every thumbnail call)";
	ASSERT_EQ(width, stored->width);
	ASSERT_EQ(height, stored->height);

	const auto differs = std::mismatch(stored->pixels.begin(), stored->pixels.end(), windows.begin()).first;
	const std::size_t offset = static_cast<std::size_t>(differs - stored->pixels.begin());
	const std::size_t pixel = offset / 4;
	EXPECT_EQ(offset, stored->pixels.size()) << "first difference at pixel " << pixel % std::size_t(width) << ","
											  << pixel / std::size_t(width) << " channel " << offset % 4;
}

TEST(WineDll, VersionResourceCarriesTheProjectVersionAndTheProductsNames)
{
	std::ifstream in(kWineFrames + "/version.txt", std::ios::binary);
	ASSERT_TRUE(in) << kWineFrames << "/version.txt, written by the Windows test host";
	const std::map<std::string, std::string> entries = versionEntries(in);

	struct Case {
		const char* name;
		std::string want;
	};
	const Case cases[] = {
		{"FixedFileVersion", EMBERLICH_FILE_VERSION},
		{"FixedProductVersion", EMBERLICH_FILE_VERSION},
		{"FixedFileType", "DLL"},
		{"Translation", "040904b0"},  // US English, Unicode
		{"FileVersion", EMBERLICH_FILE_VERSION},
		{"ProductVersion", EMBERLICH_FILE_VERSION},
		{"ProductName", "Emberlich"},
		{"InternalName", "Emberlich"},
		{"OriginalFilename", "Emberlich.dll"},
		{"CompanyName", "Ixo FX"},
		{"FileDescription", "Emberlich volumetric fire, FFGL 2.1 source plugin"},
		{"LegalCopyright", "Copyright (c) 2026 the Emberlich authors, MIT licence"},
	};
	for (const Case& c : cases) {
		const auto found = entries.find(c.name);
		ASSERT_NE(found, entries.end()) << c.name << " is missing";
		EXPECT_EQ(found->second, c.want) << c.name;
	}
}

}  // namespace
