// Settings from text against the real plugin's parameter table: units, labels, colours.

#include "PluginParams.h"
#include "tools/params/ParamSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns NAME=VALUE texts into parameter indexes and values, or into an error that names the
// parameter. Each text goes through resolveSetting with the real plugin's table, so ranges and
// labels are the plugin's own. An accepted text must give the exact list of values in order; a
// refused one must give no setting and a message holding the expected words. A ramp is accepted
// here too, with its start as the value.
TEST(ParamSettings, ValuesResolveInTheirOwnUnitsByLabelAndAsColour)
{
	struct Case {
		const char* text;
		const char* error = nullptr;  // null: resolves
		std::vector<tools::ParamValue> want = {};
	};
	// Names and labels ignore case, and spaces around '=' are dropped. Numbers are plain decimals:
	// hex, a leading '+', ".5", "30." and nan are not numbers at all. 1e999 is written correctly,
	// so it fails on the range instead, while 1e-999 is too small to hold and becomes 0. An
	// option's number must be one of its list, so Shape takes 0 to 2 and refuses 3. Both ends of a
	// ramp are checked: "0..200" fails on 200 though it starts within range.
	const Case cases[] = {
		{ "Turn=30", nullptr, { { paramNumber("Turn"), 30.0f } } },
		{ "turn = -180", nullptr, { { paramNumber("Turn"), -180.0f } } },
		{ "Shape=Head", nullptr, { { paramNumber("Shape"), 1.0f } } },
		{ "Palette=blue flame", nullptr, { { paramNumber("Palette"), 2.0f } } },
		{ "Background=Dark Glow", nullptr, { { paramNumber("Background"), 2.0f } } },
		{ "Glow Color=0.1,0.2,0.9", nullptr,
			{ { paramNumber("Glow Color"), 0.1f }, { paramNumber("Glow Color_green"), 0.2f },
				{ paramNumber("Glow Color_blue"), 0.9f } } },
		{ "Glow Color_blue=0.5", nullptr, { { paramNumber("Glow Color_blue"), 0.5f } } },
		{ "Quality=High", nullptr, { { paramNumber("Quality"), 3.0f } } },
		{ "Size=1.3", "Size: 1.3 is outside its range 0.1 to 1.2" },
		{ "Turn=", "Turn: '' is not a number" },
		{ "Turn=30deg", "Turn: '30deg' is not a number" },
		{ "Turn=nan", "Turn: 'nan' is not a number" },
		{ "Turn=1e999", "Turn: 1e999 is outside its range -180 to 180" },
		{ "Turn=-1e39", "Turn: -1e39 is outside its range -180 to 180" },
		{ "Turn=0x1p3", "Turn: '0x1p3' is not a number" },
		{ "Turn=inf", "Turn: 'inf' is not a number" },
		{ "Turn=+30", "Turn: '+30' is not a number" },
		{ "Turn=.5", "Turn: '.5' is not a number" },
		{ "Turn=30.", "Turn: '30.' is not a number" },
		{ "Turn=1e-999", nullptr, { { paramNumber("Turn"), 0.0f } } },
		{ "Turn=-2.5E+1", nullptr, { { paramNumber("Turn"), -25.0f } } },
		{ "Shape=0x1", "Shape: no label '0x1'" },
		{ "Shape=2", nullptr, { { paramNumber("Shape"), 2.0f } } },
		{ "Shape=3", "Shape: no label '3'; the labels are \"Skull\", \"Head\", \"Fire Orb\", or their numbers 0, 1, 2" },
		{ "Shape=1.5", "Shape: no label '1.5'" },
		{ "Glow Color=0.1,0.2", "three numbers R,G,B" },
		{ "Glow Color=0.5", "Glow Color: '0.5' is not three numbers R,G,B" },
		{ "Turn=-90..90", nullptr, { { paramNumber("Turn"), -90.0f } } },
		{ "Glow Color=0.25,0.03,0..0,0.1,0.9", nullptr,
			{ { paramNumber("Glow Color"), 0.25f }, { paramNumber("Glow Color_green"), 0.03f },
				{ paramNumber("Glow Color_blue"), 0.0f } } },
		{ "Turn=0..200", "Turn: 200 is outside its range -180 to 180" },
		{ "Turn=0..", "Turn: '' is not a number" },
		{ "Palette=Fire..Rainbow", "Palette: an option cannot ramp" },
		{ "Glow Color=0,0,0..1", "Glow Color: '1' is not three numbers R,G,B" },
		{ "Glow Color=0.1,2,0.3", "Glow Color_green: 2 is outside its range 0 to 1" },
		{ "Flame=1", "no parameter named 'Flame'; the parameters are \"Shape\", \"Turn\"" },
		{ "Turn", "'Turn' is not NAME=VALUE" },
	};
	const std::vector<host::ParamDesc>& params = pluginParams();
	// Pins the size of the plugin's table, so a parameter added or removed stops the test here
	// before the cases run.
	ASSERT_EQ(params.size(), 24u);
	for (const Case& c : cases) {
		std::string error;
		const std::optional<tools::ParamSetting> setting = tools::resolveSetting(params, c.text, &error);
		if (c.error) {
			EXPECT_FALSE(setting.has_value()) << c.text;
			// Only a part is looked for, because some messages go on to list labels or parameters.
			EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
			continue;
		}
		ASSERT_TRUE(setting.has_value()) << c.text << ": " << error;
		// The counts must agree before the loop below indexes both lists. One colour text gives
		// three values.
		ASSERT_EQ(setting->values.size(), c.want.size()) << c.text;
		for (std::size_t at = 0; at < c.want.size(); ++at) {
			EXPECT_EQ(setting->values[at].index, c.want[at].index) << c.text;
			// Compared exactly, with no tolerance: the text must give the same float as the
			// literal in the table.
			EXPECT_EQ(setting->values[at].value, c.want[at].value) << c.text;
		}
	}
}

}  // namespace
