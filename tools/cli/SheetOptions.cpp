#include "tools/cli/SheetOptions.h"

#include "tools/base/Numbers.h"

namespace tools {
namespace {

std::optional<long> presetsPerRow(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 1, kMaxPresetsPerRow);
	if (!count)
		*error = "'" + text + "' must be a whole number from 1 to " + std::to_string(kMaxPresetsPerRow);
	return count;
}

std::optional<std::string> anyText(const std::string& text, std::string*)
{
	return text;
}

}  // namespace

void defineSheetOptions(CLI::App* app, SheetOptions* options)
{
	prepareCommandLine(app);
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
	addParsedOption<long>(app, "--per-row", &options->perRow, presetsPerRow,
		"preset cells to a row (default 4); the last row may be short")
		->type_name("N")
		->group("axes");
	addParsedOption<std::string>(app, "-o,--output", &options->output, anyText,
		"the sheet (default emberlich_sheet.png); the folder must exist")
		->type_name("OUT.png")
		->group("output");
	addSizeOption(app, "--cell", &options->cell, "size of each rendered picture (default 256x144)");
	addParsedOption<std::string>(app, "--font", &options->font, anyText,
		"TrueType font for the labels (default: DejaVu Sans from fonts-dejavu-core)")
		->type_name("PATH")
		->group("output");
	addFrameOptions(app, &options->frame);
	app->footer(
		"One small picture per combination of one or two parameters' values, or one per\n"
		"preset file, laid out as a labelled grid in one PNG, to compare settings side by side.\n"
		"\n"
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

bool checkSheetCellsGiven(const SheetOptions& options, std::string* error)
{
	const bool axes = !options.columns.empty() || !options.rows.empty();
	if (axes && !options.presets.empty()) {
		*error = "--presets: a preset sheet has one cell per file; leave out --columns and --rows";
		return false;
	}
	if (options.perRow && options.presets.empty()) {
		*error = "--per-row: needs --presets";
		return false;
	}
	if (axes || !options.presets.empty())
		return true;
	*error = "a sheet needs --columns, --rows or both (e.g. --columns Palette --rows Shape), or --presets";
	return false;
}

}  // namespace tools
