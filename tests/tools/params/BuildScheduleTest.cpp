// A schedule from a preset file, --set values and ramps, and a keys file, against the real
// plugin's parameter table: the value of every parameter at each frame's time, and the files
// that do not fit, named with their parameter and key.

#include "PluginParams.h"
#include "RenderToolRun.h"
#include "tools/params/BuildSchedule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Series = std::map<std::string, std::vector<float>>;

// At ten frames a second, frame n falls at n / 10 s, so key times such as 0.1 and 0.3 in the cases
// land on frames 1 and 3.
constexpr double kFps = 10.0;

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// buildSchedule opens the file.
void writeText(const std::string& path, const std::string& text)
{
	std::ofstream(path) << text;
}

// Frames 1/kFps apart, the first at 0, the last at (frames - 1) / kFps.
TEST(BuildSchedule, RampsKeysAndPresetsGiveEachFramesValues)
{
	// Each row lists only the parameters it cares about. A colour is three parameters: the plain
	// name holds red, and the names ending in _green and _blue hold the rest.
	struct Case {
		const char* name;
		std::vector<std::string> sets;
		const char* preset;  // preset.json's text when not null
		const char* keys;    // keys.json's text when not null
		int frames;
		Series want;
	};
	// Linear keys at 0.1 s and 0.3 s put frame 2 halfway, at 30, with 0 held before them and 60
	// after. Smooth keys follow 3u² - 2u³: at 0.1 of 0.4 s, u is 0.25 and the curve 0.15625, so
	// Size is 0.2 + 0.8 * 0.15625 = 0.325. Options never pass through values in between: Palette
	// stays 0 until 0.2 s, is 6 there and 2 from 0.3 s.
	const Case cases[] = {
		{ "a ramp moves linearly across the written frames", { "Turn=-90..90" }, nullptr, nullptr, 5,
			{ { "Turn", { -90, -45, 0, 45, 90 } } } },
		{ "a ramp over one frame holds its start", { "Turn=-90..90" }, nullptr, nullptr, 1,
			{ { "Turn", { -90 } } } },
		{ "a colour ramps per channel", { "Glow Color=0.25,0.03,0..0,0.1,0.9" }, nullptr, nullptr, 3,
			{ { "Glow Color", { 0.25f, 0.125f, 0 } }, { "Glow Color_green", { 0.03f, 0.065f, 0.1f } },
				{ "Glow Color_blue", { 0, 0.45f, 0.9f } } } },
		{ "an option by the number info shows", { "Shape=2" }, nullptr, nullptr, 2,
			{ { "Shape", { 2, 2 } } } },
		{ "keys interpolate, holding the first before it and the last after it", {}, nullptr,
			R"({"Turn": [[0.1, 0], [0.3, 60]]})", 5, { { "Turn", { 0, 0, 30, 60, 60 } } } },
		{ "smooth keys start and arrive gently", {}, nullptr,
			R"({"Size": {"keys": [[0, 0.2], [0.4, 1.0]], "ease": "smooth"}})", 5,
			{ { "Size", { 0.2f, 0.325f, 0.6f, 0.875f, 1.0f } } } },
		{ "options switch at their key times, by label or number", {}, nullptr,
			R"({"Palette": [[0, "Fire"], [0.2, "Rainbow"], [0.3, 2]]})", 5, { { "Palette", { 0, 0, 6, 2, 2 } } } },
		{ "colour keys move each channel", {}, nullptr, R"({"Glow Color": [[0, [1, 0, 0]], [0.2, [0, 0, 1]]]})", 3,
			{ { "Glow Color", { 1, 0.5f, 0 } }, { "Glow Color_green", { 0, 0, 0 } },
				{ "Glow Color_blue", { 0, 0.5f, 1 } } } },
		{ "keys win over ramps, ramps over values, values over the preset",
			{ "Size=0.5", "Turn=0..40", "Turn=20" },
			R"({"Turn": 10, "Size": 0.3, "Palette": "Hell Red", "Glow": 1.5})", R"({"Glow": [[0, 0.2]]})", 3,
			{ { "Turn", { 0, 20, 40 } }, { "Size", { 0.5f, 0.5f, 0.5f } }, { "Palette", { 1, 1, 1 } },
				{ "Glow", { 0.2f, 0.2f, 0.2f } }, { "Smoke", { 0.3f, 0.3f, 0.3f } } } },
	};
	const std::vector<host::ParamDesc>& params = pluginParams();
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("schedule");
		// An empty path means that source is not used. The last case fills all three to show their
		// order: the ramp gives Turn although "Turn=20" comes later in the list and the preset
		// says 10, the set value 0.5 beats the preset's Size of 0.3, and the key's 0.2 beats its
		// Glow of 1.5. Smoke is in none of them and keeps the plugin's default.
		tools::ScheduleSources sources{ "", c.sets, "" };
		if (c.preset) {
			sources.presetFile = folder + "/preset.json";
			writeText(sources.presetFile, c.preset);
		}
		if (c.keys) {
			sources.keysFile = folder + "/keys.json";
			writeText(sources.keysFile, c.keys);
		}
		std::string error;
		// The length passed is the time of the last frame, not frames / kFps, so a ramp reaches
		// its end on that frame. Five frames span 0.4 s, and frame 1 of -90..90 is a quarter of
		// the way, at -45. One frame gives a length of zero, where the ramp must hold its start.
		const std::optional<tools::ParamSchedule> schedule =
			tools::buildSchedule(params, sources, (c.frames - 1) / kFps, &error);
		ASSERT_TRUE(schedule) << c.name << ": " << error;
		std::vector<float> values;
		for (const auto& [param, want] : c.want) {
			const host::ParamDesc* desc = tools::findParam(params, param);
			// Stops the test on a misspelt name in the table, before the pointer is used for its
			// index.
			ASSERT_NE(desc, nullptr) << c.name << ": " << param;
			for (int frame = 0; frame < c.frames; ++frame) {
				// valuesAt fills the vector for the whole parameter table, so values are looked up
				// by the parameter's index and the same vector serves each frame.
				schedule->valuesAt(frame / kFps, &values);
				EXPECT_NEAR(values[desc->index], want[static_cast<std::size_t>(frame)], 1e-4)
					<< c.name << ": " << param << " at frame " << frame;
			}
		}
	}
}

TEST(BuildSchedule, FilesThatDoNotFitNameTheFileParameterAndKey)
{
	struct Case {
		const char* name;
		const char* option;
		const char* text;
		std::vector<const char*> inMessage;
	};
	// Keys are counted from 1 in messages, so [1,20] in the second row is key 3, and the key is
	// repeated as compact JSON so it can be found in the file. When a colour is set both whole and
	// by channel, the two names come in the order the file has them, not sorted: "Glow Color_blue"
	// is first in the last row.
	const Case cases[] = {
		{ "unknown name", "--keys", R"({"Hue": [[0, 1]]})", { "keys.json: no parameter named 'Hue'" } },
		{ "times out of order", "--keys", R"({"Turn": [[0, 0], [2, 10], [1, 20]]})",
			{ "keys.json: Turn, key 3 [1,20]: the time comes before the key before it (2 s)" } },
		{ "negative time", "--keys", R"({"Turn": [[-0.5, 0]]})", { "keys.json: Turn, key 1 [-0.5,0]", "negative" } },
		{ "number where a colour goes", "--keys", R"({"Glow Color": [[0, 0.5]]})",
			{ "keys.json: Glow Color, key 1 [0,0.5]: wants [r, g, b], not 0.5" } },
		{ "text where a number goes", "--keys", R"({"Turn": [[0, "left"]]})",
			{ "keys.json: Turn, key 1 [0,\"left\"]: wants a number from -180 to 180" } },
		{ "label not in the list", "--keys", R"({"Palette": [[0, "Fire"], [1, "Blue"]]})",
			{ "keys.json: Palette, key 2 [1,\"Blue\"]: no label 'Blue'", "\"Blue Flame\"" } },
		{ "value out of range", "--keys", R"({"Size": [[0, 0.5], [1, 2]]})",
			{ "keys.json: Size, key 2 [1,2]: 2 is outside its range 0.1 to 1.2" } },
		{ "key that is not a pair", "--keys", R"({"Turn": [[0, 1, 2]]})", { "keys.json: Turn, key 1", "[seconds, value]" } },
		{ "unknown ease", "--keys", R"({"Turn": {"keys": [[0, 1]], "ease": "bounce"}})",
			{ "keys.json: Turn", "\"linear\" or \"smooth\"" } },
		{ "not JSON", "--keys", R"({"Turn": [[0, 1]])", { "keys.json: not JSON", "line 1" } },
		{ "preset with an unknown name", "--preset", R"({"Shape": "Head", "Colour": 1})",
			{ "preset.json: no parameter named 'Colour'" } },
		{ "preset label not in the list", "--preset", R"({"Shape": "Horse"})",
			{ "preset.json: Shape: no label 'Horse'" } },
		{ "preset that is a list", "--preset", R"([1, 2])", { "preset.json: must be a JSON object" } },
		{ "colour whole and by channel", "--preset", R"({"Glow Color": [1, 0, 0], "Glow Color_green": 0.5})",
			{ "preset.json: \"Glow Color\" and \"Glow Color_green\" both set Glow Color_green" } },
		{ "keys for a colour whole and by channel", "--keys",
			R"({"Glow Color_blue": [[0, 1]], "Glow Color": [[0, [0, 0, 0]]]})",
			{ "keys.json: \"Glow Color_blue\" and \"Glow Color\" both set Glow Color_blue" } },
	};
	const std::vector<host::ParamDesc>& params = pluginParams();
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("bad-files");
		const bool keys = std::string(c.option) == "--keys";
		const std::string path = folder + (keys ? "/keys.json" : "/preset.json");
		writeText(path, c.text);
		// The text goes in as one kind of file and the other path stays empty, so an error can
		// only come from the file under test.
		const tools::ScheduleSources sources{ keys ? "" : path, {}, keys ? path : "" };
		std::string error;
		EXPECT_FALSE(tools::buildSchedule(params, sources, 1.0, &error)) << c.name;
		// Some rows list two pieces of one message, which leaves the words between them free to
		// change.
		for (const char* part : c.inMessage)
			EXPECT_NE(error.find(part), std::string::npos) << c.name << ": wanted \"" << part << "\" in\n" << error;
	}
	std::string error;
	// A path that was given but cannot be opened is an error with the system's reason; it is not
	// treated like the empty path of an unused source.
	EXPECT_FALSE(tools::buildSchedule(params, { "", {}, "nowhere.json" }, 1.0, &error));
	EXPECT_NE(error.find("nowhere.json: cannot be read: No such file"), std::string::npos) << error;
}

}  // namespace
