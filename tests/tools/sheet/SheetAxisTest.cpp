// A contact sheet's axes against the real plugin's parameter table.

#include "PluginParams.h"
#include "tools/sheet/SheetAxis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each text is parsed against the real parameter table. A refusal must contain the case's error
// text, while a parsed axis must give exactly the listed step labels, in order.
TEST(SheetAxis, AxesTakeEveryLabelARangeOrAList)
{
	struct Case {
		const char* text;
		const char* error = nullptr;  // null: parses
		std::vector<const char*> labels = {};
	};
	// A range counts both its ends: -90:90:5 steps by 180 / (5 - 1) = 45, and 30:30:1 is a single
	// step. Commas part the values of a list, but a colour's components already use them, so
	// colours are parted by semicolons.
	const Case cases[] = {
		{ "Shape", nullptr, { "Shape: Skull", "Shape: Head", "Shape: Fire Orb" } },
		{ "palette", nullptr,
			{ "Palette: Fire", "Palette: Hell Red", "Palette: Blue Flame", "Palette: Toxic Green",
				"Palette: Purple Magic", "Palette: Ghost White", "Palette: Rainbow" } },
		{ "Turn=-90:90:5", nullptr, { "Turn: -90", "Turn: -45", "Turn: 0", "Turn: 45", "Turn: 90" } },
		{ "Turn=30:30:1", nullptr, { "Turn: 30" } },
		{ "Palette=Fire,Blue Flame", nullptr, { "Palette: Fire", "Palette: Blue Flame" } },
		{ "Glow=0,1", nullptr, { "Glow: 0", "Glow: 1" } },
		{ "Glow Color=1,0.3,0;0,0,1", nullptr, { "Glow Color: 1,0.3,0", "Glow Color: 0,0,1" } },
		{ "Turn", "Turn is not an option parameter" },
		{ "Turn=-90:90", "a range is FROM:TO:STEPS" },
		{ "Turn=-90:90:0", "a range is FROM:TO:STEPS" },
		{ "Turn=-90:90:65", "a range is FROM:TO:STEPS" },
		{ "Turn=-200:0:3", "outside its range" },
		{ "Palette=Fire,Blue", "no label 'Blue'" },
		{ "Hue", "no parameter named 'Hue'" },
	};
	const std::vector<host::ParamDesc>& params = pluginParams();
	for (const Case& c : cases) {
		std::string error;
		const std::optional<tools::SheetAxis> axis = tools::parseSheetAxis(params, c.text, &error);
		if (c.error) {
			EXPECT_FALSE(axis.has_value()) << c.text;
			EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
			continue;
		}
		ASSERT_TRUE(axis.has_value()) << c.text << ": " << error;
		// Stops the test on a wrong count, since the loop below indexes the steps by the labels'
		// positions and could run past the end.
		ASSERT_EQ(axis->steps.size(), c.labels.size()) << c.text;
		for (std::size_t at = 0; at < c.labels.size(); ++at)
			EXPECT_EQ(tools::stepLabel(*axis, axis->steps[at]), c.labels[at]) << c.text;
	}
}

// A number or a colour named alone is refused with examples; every example the message gives
// must be an axis the parser takes.
TEST(SheetAxis, TheHintForANumberOrColourSuggestsAxesThatParse)
{
	const std::vector<host::ParamDesc>& params = pluginParams();
	int hinted = 0;
	for (const host::ParamDesc& desc : params) {
		// An option's name alone parses, as "Shape" does above, so it gives no hint to read.
		if (desc.type == fftype::Option || desc.type == fftype::Green || desc.type == fftype::Blue)
			continue;
		std::string error;
		ASSERT_FALSE(tools::parseSheetAxis(params, desc.name, &error).has_value()) << desc.name;
		int examples = 0;
		for (std::size_t open = error.find('"'); open != std::string::npos; open = error.find('"', open + 1)) {
			const std::size_t close = error.find('"', open + 1);
			ASSERT_NE(close, std::string::npos) << error;
			const std::string example = error.substr(open + 1, close - open - 1);
			// Kept apart from the refusal's own text, which the loop is still searching for
			// quotes.
			std::string exampleError;
			EXPECT_TRUE(tools::parseSheetAxis(params, example, &exampleError).has_value())
				<< desc.name << ": the hint \"" << example << "\" is refused: " << exampleError;
			++examples;
			// Moves past the closing quote, which would otherwise be taken for the next opening
			// one: with quotes at 0, 2, 7 and 9, the pairs are 0-2 and 7-9.
			open = close;
		}
		// Without an example, the loop above would check nothing and pass.
		EXPECT_GT(examples, 0) << desc.name << ": " << error;
		++hinted;
	}
	EXPECT_GT(hinted, 0) << "no number or colour parameter found";
}

}  // namespace
