// --preset's names: a file as given, an installed preset by its name with or without .json, and
// for a name that is neither, the installed presets listed.

#include "RenderToolRun.h"

#include "tools/session/InstalledPresets.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(InstalledPresets, ANameFindsTheFileOrTheInstalledPresetOrListsThem)
{
	const std::string here = scratchFolder("installed-presets-here");
	const std::string installed = scratchFolder("installed-presets");
	const std::string none = scratchFolder("installed-presets-none");
	for (const char* name : { "/blue.json", "/toxic-orb.json", "/notes.txt" })
		std::ofstream(installed + name) << "{}";
	std::ofstream(here + "/mine.json") << "{}";
	struct Case {
		const char* name;
		std::string text;
		std::string folder;
		const char* want;       // the file found; null: refused
		const char* wantError;  // part of the refusal
	};
	const Case cases[] = {
		{ "a file as given", here + "/mine.json", installed, "", nullptr },
		{ "a name", "toxic-orb", installed, "/toxic-orb.json", nullptr },
		{ "a name with .json", "blue.json", installed, "/blue.json", nullptr },
		{ "a missing file by its path", here + "/gone.json", installed, "", nullptr },
		{ "a missing file by its name", "gone.json", installed, "", nullptr },
		{ "nothing", "", installed, "", nullptr },
		{ "an unknown name", "toxic", installed, nullptr, "no file 'toxic', nor a preset of that name; the installed "
														  "presets are blue, toxic-orb" },
		{ "no installed presets", "toxic", none, nullptr, "and no installed presets (looked in " },
		{ "no folder", "toxic", "", nullptr, "(looked in no folder)" },
		{ "a control character", "to\x1bxic", installed, nullptr, "no file 'to\\x1bxic'" },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::optional<std::string> found = tools::presetFileNamed(c.text, c.folder, &error);
		if (!c.want) {
			EXPECT_FALSE(found) << c.name << ": " << *found;
			EXPECT_NE(error.find(c.wantError), std::string::npos) << c.name << ": " << error;
			continue;
		}
		ASSERT_TRUE(found) << c.name << ": " << error;
		// An empty want: the text as given.
		EXPECT_EQ(*found, *c.want ? installed + c.want : c.text) << c.name;
	}
}

}  // namespace
