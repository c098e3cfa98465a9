// The tool's command-line rules, checked in-process against the real plugin's parameter table.

#include "tools/base/ProgressBar.h"
#include "tools/cli/RenderOptions.h"
#include "tools/image/RgbaImage.h"
#include "tools/output/OutputPath.h"
#include "tools/params/ParamSettings.h"
#include "tools/session/PluginLocation.h"
#include "tools/session/PluginSession.h"
#include "tools/sheet/SheetAxis.h"
#include "tools/sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Opens the plugin on the first call and hands every later caller the same parameter table. The
// session is static because the returned reference points into it and must outlive the call.
const std::vector<host::ParamDesc>& pluginParams()
{
	// The initialiser runs once, so a plugin that does not open is reported by the test that calls
	// first. Later tests see only the empty table.
	static const std::unique_ptr<tools::PluginSession> session = [] {
		std::string error;
		std::unique_ptr<tools::PluginSession> opened = tools::PluginSession::open(tools::defaultPluginPath(), &error);
		EXPECT_NE(opened, nullptr) << error;
		return opened;
	}();
	// Static as well, because the function returns a reference and a local vector would be gone by
	// the time the caller reads it.
	static const std::vector<host::ParamDesc> none;
	return session ? session->params() : none;
}

TEST(RenderOptions, CommandLinesParseToTheirValuesOrAnError)
{
	// Rows that expect an error fill in only the first three fields; the loop leaves the rest
	// unread for them.
	struct Case {
		const char* name;
		Args args;
		const char* error = nullptr;  // null: parses
		int width = 0;
		int height = 0;
		long frames = 0;
		double fps = 0.0;
		long warmUp = 0;
		const char* output = nullptr;
	};
	// The default warm-up expected here is two seconds of frames: 60 at 30 fps and 120 at 60 fps.
	// At 5 fps the step is capped at 0.1 s, so two seconds take 20 steps and not 10. An explicit
	// count, even 0, replaces that rule.
	const Case cases[] = {
		{ "defaults", {}, nullptr, 1280, 720, 1, 30.0, 60, "emberlich.png" },
		{ "size, frames and output", { "--size", "192x108", "--frames", "12", "-o", "f_%03d.png" }, nullptr, 192, 108,
			12, 30.0, 60, "f_%03d.png" },
		{ "largest size", { "--size", "16384x16384" }, nullptr, 16384, 16384, 1, 30.0, 60, "emberlich.png" },
		{ "warm-up follows the rate", { "--fps", "60" }, nullptr, 1280, 720, 1, 60.0, 120, "emberlich.png" },
		{ "below 10 fps the step stays 0.1 s", { "--fps", "5" }, nullptr, 1280, 720, 1, 5.0, 20, "emberlich.png" },
		{ "explicit warm-up", { "--warmup", "0", "--output", "a.gif" }, nullptr, 1280, 720, 1, 30.0, 0, "a.gif" },
		{ "the last of a repeated option wins", { "--frames", "2", "--frames=3" }, nullptr, 1280, 720, 3, 30.0, 60,
			"emberlich.png" },
		{ "29.97 is the NTSC rate", { "--fps", "29.97" }, nullptr, 1280, 720, 1, 30000.0 / 1001.0, 60,
			"emberlich.png" },
		{ "59.94 is the NTSC rate", { "--fps", "59.94" }, nullptr, 1280, 720, 1, 60000.0 / 1001.0, 120,
			"emberlich.png" },
		{ "size 0", { "--size", "0x720" }, "--size: '0x720' must be WIDTHxHEIGHT" },
		{ "size beyond the limit", { "--size", "1280x16385" }, "from 1 to 16384" },
		{ "negative size", { "--size", "-5x10" }, "from 1 to 16384" },
		{ "size with a unit", { "--size", "1280px720" }, "must be WIDTHxHEIGHT" },
		{ "fractional frames", { "--frames", "2.5" }, "--frames: '2.5' must be a whole number" },
		{ "fps not a number", { "--fps", "fast" }, "--fps: 'fast' must be a number" },
		{ "fps not finite", { "--fps", "inf" }, "--fps: 'inf'" },
		{ "negative warm-up", { "--warmup", "-1" }, "--warmup: '-1'" },
		{ "tempo at the lower bound", { "--bpm", "1" }, "--bpm: '1' must be a number above 1" },
		{ "option without value", { "--size" }, "--size needs a value" },
		{ "stray argument", { "fire.png" }, "unexpected argument 'fire.png'" },
		{ "unknown option", { "--colour" }, "unknown option '--colour'" },
		{ "one value per --set", { "--set", "Turn=1", "Size=1" }, "unexpected argument 'Size=1'" },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::optional<tools::RenderOptions> options = tools::parseRenderOptions(c.args, &error);
		if (c.error) {
			EXPECT_FALSE(options.has_value()) << c.name;
			// The expected text need only occur somewhere in the message, so a row can quote just
			// the part that tells its error from the others.
			EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
			continue;
		}
		// Ends the whole test on a failure, because the lines below dereference the options.
		ASSERT_TRUE(options.has_value()) << c.name << ": " << error;
		EXPECT_EQ(options->size.width, c.width) << c.name;
		EXPECT_EQ(options->size.height, c.height) << c.name;
		EXPECT_EQ(options->frames, c.frames) << c.name;
		// Compared exactly, so 29.97 has to become 30000 / 1001 (about 29.97003); keeping the
		// typed number would fail.
		EXPECT_EQ(options->frame.fps, c.fps) << c.name;
		EXPECT_EQ(options->frame.warmUpFrames(), c.warmUp) << c.name;
		EXPECT_EQ(options->output, c.output) << c.name;
		// No row passes --plugin, so each successful parse must fall back to the default path.
		EXPECT_EQ(options->frame.plugin, tools::defaultPluginPath()) << c.name;
	}
}

TEST(RenderOptions, SetsRepeatInOrderAndTempoAndQuietAreKept)
{
	std::string error;
	const std::optional<tools::RenderOptions> options = tools::parseRenderOptions(
		{ "--set", "Shape=Head", "--bpm", "128", "--set", "Turn=30", "--quiet", "--plugin", "other.so" }, &error);
	ASSERT_TRUE(options.has_value()) << error;
	// The two settings are given on either side of --bpm, yet must arrive next to each other, in
	// the order typed and still as unresolved text.
	EXPECT_EQ(options->frame.sets, (Args{ "Shape=Head", "Turn=30" }));
	ASSERT_TRUE(options->frame.bpm.has_value());
	EXPECT_EQ(*options->frame.bpm, 128.0f);
	EXPECT_TRUE(options->frame.quiet);
	EXPECT_EQ(options->frame.plugin, "other.so");
}

TEST(ParamSettings, ValuesResolveInTheirOwnUnitsByLabelAndAsColour)
{
	// The wanted values pair a position in the plugin's parameter table with the number to set
	// there. A colour yields three of them, for three neighbouring positions.
	struct Case {
		const char* text;
		const char* error = nullptr;  // null: resolves
		std::vector<tools::ParamValue> want = {};
	};
	// Text with ".." is a ramp, and the values compared here are its start: -90..90 gives -90. The
	// end is still checked, so 0..200 is refused for its 200. In a colour ramp the split comes
	// before the commas: 0.25,0.03,0..0,0.1,0.9 runs from 0.25,0.03,0 to 0,0.1,0.9. Options also
	// accept the number of a label, but only a whole one that exists.
	const Case cases[] = {
		{ "Turn=30", nullptr, { { 1, 30.0f } } },
		{ "turn = -180", nullptr, { { 1, -180.0f } } },
		{ "Shape=Head", nullptr, { { 0, 1.0f } } },
		{ "Palette=blue flame", nullptr, { { 8, 2.0f } } },
		{ "Background=Dark Glow", nullptr, { { 19, 2.0f } } },
		{ "Glow Color=0.1,0.2,0.9", nullptr, { { 20, 0.1f }, { 21, 0.2f }, { 22, 0.9f } } },
		{ "Glow Color_blue=0.5", nullptr, { { 22, 0.5f } } },
		{ "Quality=High", nullptr, { { 23, 3.0f } } },
		{ "Size=1.3", "Size: 1.3 is outside its range 0.1 to 1.2" },
		{ "Turn=", "Turn: '' is not a number" },
		{ "Turn=30deg", "Turn: '30deg' is not a number" },
		{ "Turn=nan", "Turn: 'nan' is not a number" },
		{ "Shape=2", nullptr, { { 0, 2.0f } } },
		{ "Shape=3", "Shape: no label '3'; the labels are \"Skull\", \"Head\", \"Fire Orb\", or their numbers 0, 1, 2" },
		{ "Shape=1.5", "Shape: no label '1.5'" },
		{ "Glow Color=0.1,0.2", "three numbers R,G,B" },
		{ "Glow Color=0.5", "Glow Color: '0.5' is not three numbers R,G,B" },
		{ "Turn=-90..90", nullptr, { { 1, -90.0f } } },
		{ "Glow Color=0.25,0.03,0..0,0.1,0.9", nullptr, { { 20, 0.25f }, { 21, 0.03f }, { 22, 0.0f } } },
		{ "Turn=0..200", "Turn: 200 is outside its range -180 to 180" },
		{ "Turn=0..", "Turn: '' is not a number" },
		{ "Palette=Fire..Rainbow", "Palette: an option cannot ramp" },
		{ "Glow Color=0,0,0..1", "Glow Color: '1' is not three numbers R,G,B" },
		{ "Glow Color=0.1,2,0.3", "Glow Color_green: 2 is outside its range 0 to 1" },
		{ "Flame=1", "no parameter named 'Flame'; the parameters are \"Shape\", \"Turn\"" },
		{ "Turn", "'Turn' is not NAME=VALUE" },
	};
	const std::vector<host::ParamDesc>& params = pluginParams();
	// The indices in the table above depend on the plugin's parameter order, so adding or moving a
	// parameter means updating them along with this count. It also stops the test when the plugin
	// did not open and the table is empty.
	ASSERT_EQ(params.size(), 24u);
	for (const Case& c : cases) {
		std::string error;
		const std::optional<tools::ParamSetting> setting = tools::resolveSetting(params, c.text, &error);
		if (c.error) {
			EXPECT_FALSE(setting.has_value()) << c.text;
			EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
			continue;
		}
		ASSERT_TRUE(setting.has_value()) << c.text << ": " << error;
		// Equal sizes are required before the loop, which indexes both vectors by the same
		// counter.
		ASSERT_EQ(setting->values.size(), c.want.size()) << c.text;
		for (std::size_t at = 0; at < c.want.size(); ++at) {
			EXPECT_EQ(setting->values[at].index, c.want[at].index) << c.text;
			EXPECT_EQ(setting->values[at].value, c.want[at].value) << c.text;
		}
	}
}

TEST(OutputPath, NamesAreOnePngASequenceOrAVideo)
{
	struct Case {
		const char* path;
		bool valid = false;
		tools::OutputKind kind = tools::OutputKind::Png;
		const char* folder = nullptr;
	};
	// Extensions match in either case, and a bare file name has the folder ".". One %d-style
	// number in the file name of a PNG makes a sequence; a second number, another conversion, a
	// number in the folder or a number in a video name is refused.
	const Case cases[] = {
		{ "fire.png", true, tools::OutputKind::Png, "." },
		{ "out/Fire.PNG", true, tools::OutputKind::Png, "out" },
		{ "frames/fire_%04d.png", true, tools::OutputKind::Sequence, "frames" },
		{ "/tmp/f%d.png", true, tools::OutputKind::Sequence, "/tmp" },
		{ "clip.mp4", true, tools::OutputKind::Video, "." },
		{ "a/b/clip.webm", true, tools::OutputKind::Video, "a/b" },
		{ "clip.MOV", true, tools::OutputKind::Video, "." },
		{ "loop.gif", true, tools::OutputKind::Video, "." },
		{ "fire.jpg", false },
		{ "fire", false },
		{ "dir.png/", false },
		{ "f_%s.png", false },
		{ "f_%04d_%04d.png", false },
		{ "f_%04d.mp4", false },
		{ "frames%d/f.png", false },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::optional<tools::OutputPath> output = tools::classifyOutput(c.path, &error);
		// Compares both ways, so a wrongly accepted name fails as well as a wrongly refused one.
		// Past this line a valid row is known to hold a value.
		ASSERT_EQ(output.has_value(), c.valid) << c.path << ": " << error;
		if (!c.valid)
			continue;
		EXPECT_EQ(output->kind, c.kind) << c.path;
		EXPECT_EQ(output->folder, c.folder) << c.path;
	}
	std::string error;
	// Frame 12 through %04d is padded to 0012, and the folder stays in front. The result can be
	// dereferenced directly because the same name has passed in the table above.
	EXPECT_EQ(tools::sequenceFileName(*tools::classifyOutput("frames/fire_%04d.png", &error), 12),
		"frames/fire_0012.png");
}

TEST(SheetAxis, AxesTakeEveryLabelARangeOrAList)
{
	struct Case {
		const char* text;
		const char* error = nullptr;  // null: parses
		std::vector<const char*> labels = {};
	};
	// A range includes both ends: -90:90:5 has four gaps of 180 / 4 = 45. It may have 1 to 64
	// steps, so 0 and 65 are refused. Colours are separated by semicolons because commas already
	// separate their channels. Labels must match whole, so Blue does not find Blue Flame, and the
	// printed name is the plugin's spelling even when the axis was typed in lower case.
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
		// The loop below indexes the steps by the number of wanted labels, so the sizes must agree
		// first.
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
		// Options are valid axes when named alone and give no hint. Green and blue are the later
		// channels of a colour, which is tried once through its first channel.
		if (desc.type == fftype::Option || desc.type == fftype::Green || desc.type == fftype::Blue)
			continue;
		std::string error;
		ASSERT_FALSE(tools::parseSheetAxis(params, desc.name, &error).has_value()) << desc.name;
		int examples = 0;
		// Walks the message from one quoted example to the next, taking the quotes in pairs.
		for (std::size_t open = error.find('"'); open != std::string::npos; open = error.find('"', open + 1)) {
			const std::size_t close = error.find('"', open + 1);
			// Without this stop an unpaired quote would set open to npos, and open + 1 would wrap
			// to 0 and start the search over from the beginning.
			ASSERT_NE(close, std::string::npos) << error;
			const std::string example = error.substr(open + 1, close - open - 1);
			std::string exampleError;
			EXPECT_TRUE(tools::parseSheetAxis(params, example, &exampleError).has_value())
				<< desc.name << ": the hint \"" << example << "\" is refused: " << exampleError;
			++examples;
			// Moves to the closing quote so that the next search starts behind it; otherwise the
			// closing quote would be taken for the opening of another example.
			open = close;
		}
		// A message without any quoted example would skip the loop and pass unnoticed.
		EXPECT_GT(examples, 0) << desc.name << ": " << error;
		++hinted;
	}
	// Likewise guards the outer loop: an empty parameter table would otherwise make the test pass
	// without checking anything.
	EXPECT_GT(hinted, 0) << "no number or colour parameter found";
}

TEST(SheetLayout, SheetSizeIsCellsLabelBandsGuttersAndMargins)
{
	tools::SheetLayout layout;
	layout.columns = 7;
	layout.rows = 3;
	layout.cell = { 160, 90 };
	layout.labelLines = 2;
	layout.lineHeight = 12;
	EXPECT_EQ(layout.cellCount(), 21);
	// Two lines of 12 pixels plus padding above and below them, so 24 pixels and twice the
	// padding.
	const int band = 2 * 12 + 2 * tools::SheetLayout::kLabelPadding;
	const tools::ImageSize sheet = layout.sheet();
	// Gutters lie only between cells: seven columns have six of them, and three rows have two.
	EXPECT_EQ(sheet.width, 2 * tools::SheetLayout::kMargin + 7 * 160 + 6 * tools::SheetLayout::kGutter);
	EXPECT_EQ(sheet.height, 2 * tools::SheetLayout::kMargin + 3 * (90 + band) + 2 * tools::SheetLayout::kGutter);
	// The last cell's label band ends one margin above the bottom.
	EXPECT_EQ(layout.cellY(2) + 90 + band + tools::SheetLayout::kMargin, sheet.height);
	// The same check sideways: the right edge of the seventh column plus one margin is the sheet's
	// width.
	EXPECT_EQ(layout.cellX(6) + 160 + tools::SheetLayout::kMargin, sheet.width);
}

TEST(RgbaImage, GlFramesAreFlippedAndUnpremultiplied)
{
	// Two rows as GL gives them: the bottom row first.
	const std::vector<std::uint8_t> gl = {
		100, 50, 0, 200, /* bottom */
		0, 0, 0, 0,      /* top: nothing */
	};
	// Dividing by alpha and rounding gives 100 * 255 / 200 = 127.5, so 128, and 50 * 255 / 200 =
	// 63.75, so 64. The pixel with alpha 0 must stay all zero, as there is nothing to divide by.
	// The flip puts that empty top row first.
	const tools::RgbaImage straight = tools::straightFromGlFrame(gl, 1, 2);
	const std::vector<std::uint8_t> wantStraight = { 0, 0, 0, 0, 128, 64, 0, 200 };
	EXPECT_EQ(straight.pixels, wantStraight);
	// Premultiplied colour over black is the colour itself, so the bytes stay 100, 50, 0 and only
	// alpha becomes 255.
	const tools::RgbaImage overBlack = tools::overBlackFromGlFrame(gl, 1, 2);
	const std::vector<std::uint8_t> wantOverBlack = { 0, 0, 0, 255, 100, 50, 0, 255 };
	EXPECT_EQ(overBlack.pixels, wantOverBlack);
}

TEST(ProgressBar, LineShowsFramesDoneRateAndTimeLeft)
{
	// With nothing done there is no rate to work from, so both the rate and the time left are
	// omitted.
	EXPECT_EQ(tools::progressLine("frames", 0, 60, 0.0, 10), "[----------] 0/60 frames");
	// 15 frames in 5 s are 3 fps, and the 45 left need 15 s. A quarter of ten marks is 2.5, drawn
	// as 2.
	EXPECT_EQ(tools::progressLine("frames", 15, 60, 5.0, 10), "[##--------] 15/60 frames  3.0 fps  15 s left");
	// 30 cells in 900 s print as 0.0 fps, but the time left comes from the unrounded rate: 30 more
	// cells take another 900 s, or 15 min.
	EXPECT_EQ(tools::progressLine("cells", 30, 60, 900.0, 10), "[#####-----] 30/60 cells  0.0 fps  15 min 0 s left");
	// A finished run keeps its rate and drops the time left.
	EXPECT_EQ(tools::progressLine("frames", 60, 60, 20.0, 10), "[##########] 60/60 frames  3.0 fps");
}

}  // namespace
