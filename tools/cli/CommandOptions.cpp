/*
 * Turns the argument lists of the render and sheet commands into filled option structs, or into
 * one error text. Small readers each take one option's text and give back a checked value, or none
 * with the reason in *error. The define functions tie those readers to fields of the caller's
 * struct, and the options both commands take go through defineFrameOptions. The parse functions
 * own the struct and the CLI::App for one call: they define the options first, then parse, and a
 * sheet also has its choice of cells checked last. Values that depend on several options, such as
 * the warm-up length, are worked out after parsing, so the order of the options on the command
 * line does not matter to them.
 */
#include "tools/cli/CommandOptions.h"

#include "tools/base/Numbers.h"

#include "tools/session/PluginLocation.h"
#include "tools/session/RenderInstance.h"

#include <cmath>

namespace tools {
namespace {

constexpr long kMaxWarmUp = 100000;
constexpr double kMaxLoopBlendSeconds = 60.0;
// The tempo window a host's beat information is taken in, both ends excluded.
constexpr double kLowestBpm = 1.0;
constexpr double kHighestBpm = 1000.0;
// Video rates written to two decimals stand for these exact ones.
constexpr double kNtscRates[] = { 24000.0 / 1001.0, 30000.0 / 1001.0, 60000.0 / 1001.0 };

// Zero is refused here, unlike in warmUpCount: a render writes at least one frame. *error is
// written only on refusal.
std::optional<long> frameCount(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 1, kMaxFrames);
	if (!count)
		*error = "'" + text + "' must be a whole number from 1 to " + std::to_string(kMaxFrames);
	return count;
}

// 0 is a valid answer and differs from leaving the option out: "--warmup 0" stores 0 and draws no
// warm-up, while no --warmup leaves the optional empty and warmUpFrames works out a number.
std::optional<long> warmUpCount(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 0, kMaxWarmUp);
	if (!count)
		*error = "'" + text + "' must be a whole number from 0 to " + std::to_string(kMaxWarmUp);
	return count;
}

std::optional<float> tempo(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	// Both ends are refused, so 1 and 1000 fail while 1.5 and 999 pass. The check is done on the
	// double, before the value is narrowed to float.
	if (!value || *value <= kLowestBpm || *value >= kHighestBpm) {
		*error = "'" + text + "' must be a number above 1 and below 1000";
		return std::nullopt;
	}
	return static_cast<float>(*value);
}

// Judges the number alone: 0 is refused and 60 is accepted. The limit of half the clip needs the
// frame count and the rate, which a reader of one text does not have.
std::optional<double> loopBlendSeconds(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value <= 0.0 || *value > kMaxLoopBlendSeconds) {
		*error = "'" + text + "' must be a number of seconds above 0 and at most 60";
		return std::nullopt;
	}
	return value;
}

// Reads both --size and --cell, so the two take the same form and the same limits.
std::optional<ImageSize> imageSize(const std::string& text, std::string* error)
{
	return parseImageSize(text, error);
}

std::optional<long> presetsPerRow(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 1, kMaxPresetsPerRow);
	if (!count)
		*error = "'" + text + "' must be a whole number from 1 to " + std::to_string(kMaxPresetsPerRow);
	return count;
}

// Accepts every text, the empty one too, and so never touches the error. Paths and axis texts pass
// through unchanged and are judged by whoever uses them. For fields where empty means "not given",
// an empty argument has the same effect as leaving the option out.
std::optional<std::string> anyText(const std::string& text, std::string*)
{
	return text;
}

void defineFrameOptions(CLI::App* app, FrameOptions* options)
{
	// The default goes in before parsing, so a --plugin on the command line overwrites it.
	options->plugin = defaultPluginPath();
	// The texts are only collected here. Without extra arguments each --set takes exactly one
	// value, so a following word is not swallowed as a second setting, and several settings need
	// several --set.
	app->add_option("--set", options->sets,
		   "a parameter by its host name (see `emberlich info`), in its own units;\n"
		   "an option by label or number; a colour as R,G,B. Repeatable, e.g.\n"
		   "  --set Shape=Head --set \"Palette=Blue Flame\" --set Turn=30\n"
		   "  --set \"Glow Color=0.1,0.2,0.9\"")
		->type_name("NAME=VALUE")
		->allow_extra_args(false)
		->group("settings");
	addParsedOption<double>(app, "--fps", &options->fps, parseFrameRate,
		"frame rate (default 30; 29.97 and 59.94 are the exact 30000/1001 and\n"
		"60000/1001). The step 1/R is handed to the plugin through RARUZ_FIXED_DT\n"
		"before its first frame. The plugin never steps more than 0.1 s per frame,\n"
		"so below 10 fps each frame still moves 0.1 s and a clip plays slower\n"
		"than real time.")
		->type_name("R")
		->group("frames");
	addParsedOption<long>(app, "--warmup", &options->warmUp, warmUpCount,
		"frames drawn before the first one kept (default: enough for 2 s of fire\n"
		"at the chosen rate, e.g. 60 at 30 fps). They are drawn small: they only\n"
		"move the plugin's clocks on.")
		->type_name("N")
		->group("frames");
	defineTempoOption(app, &options->bpm);
	addParsedOption<std::string>(app, "--plugin", &options->plugin, anyText,
		"another FFGL source plugin (default: lib/emberlich/Emberlich.so beside the tool's bin/, or the build tree's)")
		->type_name("PATH")
		->group("settings");
	app->add_flag("-q,--quiet", options->quiet,
		   "no progress bar (shown on a terminal for more than one frame), no notes\n"
		   "and no closing \"wrote\" line; errors are still printed")
		->group("settings");
}

}  // namespace

// The range is checked on the number as typed, then a rate close to an NTSC one is replaced by the
// exact fraction. Without that, the rounding in 29.97 would add up over a long clip.
std::optional<double> parseFrameRate(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value <= 0.0 || *value > kMaxFps) {
		*error = "'" + text + "' must be a number above 0 and at most 1000";
		return std::nullopt;
	}
	for (const double ntsc : kNtscRates) {
		// The tolerance takes in the usual roundings but not the whole rates beside them: 23.976
		// and 23.98 are within 0.004 of 24000/1001 and become it, while 24 is 0.024 away and 30 is
		// 0.03 away from its neighbour, so both stay as typed.
		if (std::fabs(*value - ntsc) < 0.006)
			return ntsc;
	}
	return value;
}

// Returns the option so that a caller can go on configuring it. Left out on the command line, *bpm
// stays empty, which is how "no tempo" is told from any number.
CLI::Option* defineTempoOption(CLI::App* app, std::optional<float>* bpm)
{
	return addParsedOption<float>(app, "--bpm", bpm, tempo,
		"tempo sent with every frame, with a bar phase that advances with the\n"
		"effect's time, so Beat Pulse pulses on the beat. Without it no tempo is\n"
		"sent and the plugin keeps its own 120 bpm.")
		->type_name("B")
		->group("settings");
}

long FrameOptions::warmUpFrames() const
{
	// Tests whether a number was given, not whether it is nonzero, so an explicit 0 is kept.
	if (warmUp)
		return *warmUp;
	const FrameTiming timing{ fps, bpm };
	// Rounds up so that the warm-up is not shorter than the default time: at 29.97 fps, 2 s is
	// 59.94 steps and gives 60 frames. The small amount taken off first keeps a quotient such as
	// 60.00000000000001, which is 60 but for rounding, from becoming 61. After ceil the value is
	// whole, so lround only changes its type.
	return std::lround(std::ceil(kDefaultWarmUpSeconds / timing.step() - 1e-9));
}

// The app keeps pointers into *options and fills the fields during parsing, so the struct must
// stay where it is until parsing has ended.
void defineRenderOptions(CLI::App* app, RenderOptions* options)
{
	prepareCommandLine(app);
	app->description("Renders the plugin headlessly, driving it through plugMain as a VJ host does.");
	addParsedOption<std::string>(app, "-o,--output", &options->output, anyText,
		"what to write (default emberlich.png):\n"
		"  NAME.png              one picture (needs --frames 1)\n"
		"  frames/fire_%04d.png  a numbered sequence, frames counted from 0;\n"
		"                        its last folder is made when missing\n"
		"  NAME.mp4 .webm .mov .gif  a clip, raw frames piped to ffmpeg\n"
		"Any other folder must exist. Files appear whole or not at all: Ctrl-C\n"
		"stops between frames, a sequence keeping the frames it wrote.")
		->type_name("OUT")
		->group("output");
	addParsedOption<ImageSize>(app, "--size", &options->size, imageSize,
		"output size in pixels, each side 1 to 16384 (default 1280x720)")
		->type_name("WxH")
		->group("output");
	addParsedOption<long>(app, "--frames", &options->frames, frameCount, "frames written (default 1)")
		->type_name("N")
		->group("frames");
	app->add_flag("--loop", options->loop,
		   "make a clip or a sequence that loops without a jump: the last warm-up\n"
		   "frames are drawn in full and held, and the clip's last frames crossfade\n"
		   "into them, so its last frame flows into its first. The clip keeps its\n"
		   "--frames, and the frames before the crossfade are those drawn without\n"
		   "--loop. Not with --audio, whose sound would not loop.")
		->group("frames");
	// A worked case: 90 frames at 30 fps last 3 s, so the default crossfade is 0.75 s and the
	// longest allowed is 1.5 s. The field stays empty when the option is not given, since the
	// default depends on the clip's length.
	addParsedOption<double>(app, "--loop-blend", &options->loopBlend, loopBlendSeconds,
		"seconds of the --loop crossfade (default a quarter of the clip, at most\n"
		"1 s), at most half the clip. Its frames are held in memory.")
		->type_name("S")
		->group("frames");
	defineFrameOptions(app, &options->frame);
	addParsedOption<std::string>(app, "--preset", &options->preset, anyText,
		"settings from a JSON object of parameter names to values (a number in\n"
		"the parameter's units, an option's label, or [r, g, b] for a colour),\n"
		"applied before --set")
		->type_name("FILE.json")
		->group("settings");
	addParsedOption<std::string>(app, "--save-preset", &options->savePreset, anyText,
		"write every parameter's value at the first written frame as a preset")
		->type_name("FILE.json")
		->group("settings");
	addParsedOption<std::string>(app, "--keys", &options->keys, anyText,
		"keyframes: a JSON object of parameter names to lists of [seconds, value],\n"
		"seconds counted from the first written frame, e.g.\n"
		"  {\"Turn\": [[0, -30], [2, 30]], \"Palette\": [[0, \"Fire\"], [1, \"Rainbow\"]]}\n"
		"Numbers and colours move linearly between keys, or with smoothstep easing\n"
		"as {\"keys\": [...], \"ease\": \"smooth\"}; options switch at their key times.\n"
		"Keys win over --set, which wins over --preset.")
		->type_name("FILE.json")
		->group("settings");
	audio::defineAudioOptions(app, &options->audio);
	// For tests: what the plugin reports through plugMain after each written frame.
	addParsedOption<std::string>(app, "--param-log", &options->paramLog, anyText, "")->group("");
	// The colour example splits at ".." into the colours 0.25,0.03,0 and 0,0.1,0.9: red goes from
	// 0.25 to 0, green from 0.03 to 0.1 and blue from 0 to 0.9.
	app->footer(
		"Ramps: --set \"NAME=A..B\" moves a number from A to B across the written frames\n"
		"(warm-up frames hold A); a colour ramps per channel, e.g.\n"
		"  --set \"Glow Color=0.25,0.03,0..0,0.1,0.9\"\n"
		"\n"
		"Colour and alpha: the plugin writes premultiplied colour; PNGs store straight alpha,\n"
		"so colour is divided by alpha when a PNG is written, and rows are flipped (GL counts\n"
		"them from the bottom). With the default Background \"Transparent\" the PNG has an alpha\n"
		"channel; \"Black\" or \"Dark Glow\" give opaque pictures. .webm (VP9) and .mov (ProRes\n"
		"4444) keep the alpha channel; .mp4 (H.264, BT.709) and .gif show the picture over black.\n"
		"\n"
		"Video needs ffmpeg (Debian package 'ffmpeg'; scripts/setup.sh --video installs it).");
}

void defineSheetOptions(CLI::App* app, SheetOptions* options)
{
	prepareCommandLine(app);
	app->description(
		"Renders one small picture per combination of one or two parameters' values, or one per\n"
		"preset file, and lays them out as a labelled grid in one PNG, to compare settings side by side.");
	// Shown once, under --rows, and meant for --columns just above it as well.
	const char* const axisHelp = "AXIS is one of\n"
		"  Palette                every label of an option parameter\n"
		"  Turn=-90:90:5          5 evenly spaced values from -90 to 90\n"
		"  \"Palette=Fire,Blue Flame\"  the values listed (labels or numbers)\n"
		"  \"Glow Color=1,0.3,0;0,0,1\"  colours, each R,G,B, separated by ';'";
	addParsedOption<std::string>(app, "--columns", &options->columns, anyText,
		"the parameter that changes from left to right")
		->type_name("AXIS")
		->group("axes");
	addParsedOption<std::string>(app, "--rows", &options->rows, anyText,
		std::string("the parameter that changes from top to bottom\n") + axisHelp)
		->type_name("AXIS")
		->group("axes");
	app->add_option("--presets", options->presets,
		   "one cell per preset file (as --preset of `emberlich render` reads),\n"
		   "labelled with the file's name without .json, in the order given;\n"
		   "instead of --columns and --rows, e.g. --presets presets/*.json")
		->type_name("FILE.json")
		->group("axes");
	// Left empty rather than set to 4, so that checkSheetCellsGiven can tell a given --per-row
	// from the default.
	addParsedOption<long>(app, "--per-row", &options->perRow, presetsPerRow,
		"preset cells to a row (default 4); the last row may be short")
		->type_name("N")
		->group("axes");
	addParsedOption<std::string>(app, "-o,--output", &options->output, anyText,
		"the sheet (default emberlich_sheet.png); the folder must exist")
		->type_name("OUT.png")
		->group("output");
	addParsedOption<ImageSize>(app, "--cell", &options->cell, imageSize,
		"size of each rendered picture (default 256x144)")
		->type_name("WxH")
		->group("output");
	addParsedOption<std::string>(app, "--font", &options->font, anyText,
		"TrueType font for the labels (default: DejaVu Sans from fonts-dejavu-core)")
		->type_name("PATH")
		->group("output");
	defineFrameOptions(app, &options->frame);
	app->footer(
		"--set gives settings every cell shares (an axis wins over a --set of the same\n"
		"parameter; a --set wins over a preset, as in a render); --fps and --warmup set\n"
		"the step and the frames before each cell's picture, so every cell shows the same\n"
		"moment of its own animation. Cells are shown over black and the sheet is opaque,\n"
		"whatever the Background parameter says.\n"
		"\n"
		"examples:\n"
		"  emberlich sheet --columns Palette --rows Shape --cell 192x108 -o docs/shapes_palettes.png\n"
		"  emberlich sheet --presets presets/*.json --cell 240x135 -o docs/presets.png");
}

std::optional<RenderOptions> parseRenderOptions(std::vector<std::string> args, std::string* error)
{
	RenderOptions options;
	CLI::App app("", "emberlich render");
	defineRenderOptions(&app, &options);
	// Cleared first, because an empty error with no result means that help was printed; text left
	// from an earlier call would look like a failure.
	error->clear();
	if (parseCommandLine(&app, std::move(args), error) != CommandLineResult::Run)
		return std::nullopt;
	return options;
}

std::optional<SheetOptions> parseSheetOptions(std::vector<std::string> args, std::string* error)
{
	SheetOptions options;
	CLI::App app("", "emberlich sheet");
	defineSheetOptions(&app, &options);
	error->clear();
	// The cells are checked only after a successful parse. Otherwise the check would replace the
	// parser's error, or put a complaint into the error that --help must leave empty.
	if (parseCommandLine(&app, std::move(args), error) != CommandLineResult::Run || !checkSheetCellsGiven(options, error))
		return std::nullopt;
	return options;
}

bool checkSheetCellsGiven(const SheetOptions& options, std::string* error)
{
	const bool axes = !options.columns.empty() || !options.rows.empty();
	if (axes && !options.presets.empty()) {
		*error = "--presets: a preset sheet has one cell per file; leave out --columns and --rows";
		return false;
	}
	// Comes before the success test below, so "--columns Palette --per-row 3" is refused instead
	// of the number being ignored.
	if (options.perRow && options.presets.empty()) {
		*error = "--per-row: needs --presets";
		return false;
	}
	// Axes and presets together were refused above, so exactly one of them is present when this
	// holds.
	if (axes || !options.presets.empty())
		return true;
	*error = "a sheet needs --columns, --rows or both (e.g. --columns Palette --rows Shape), or --presets";
	return false;
}

}  // namespace tools
