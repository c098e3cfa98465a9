/*
 * Builds the table of option rows that fills a SheetOptions, the help footer, and a check to run
 * on the result. The rows' readers are given pointers into the caller's SheetOptions, so that
 * object has to stay in place until the command line has been read. Rules between options are kept
 * in the rows themselves, as excludes and needs. That at least one source of cells was given is
 * left to checkSheetCellsGiven, which means something only after the rows have been read.
 */
#include "tools/cli/SheetOptions.h"

#include "tools/base/Numbers.h"

namespace tools {
namespace {

// Reader for --per-row. The limit passed to parseCount and the one in the message are the same
// constant, so they cannot drift apart; `error` is written only when no count comes back.
std::optional<long> presetsPerRow(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 1, kMaxPresetsPerRow);
	if (!count)
		*error = "'" + text + "' must be a whole number from 1 to " + std::to_string(kMaxPresetsPerRow);
	return count;
}

OptionRows axisRows(SheetOptions* options)
{
	// Appended to the help of --rows alone, the later of the two axis rows, so the shared syntax
	// is explained once.
	const char* const axisHelp = "AXIS is one of\n"
		"  Palette                every label of an option parameter\n"
		"  Turn=-90:90:5          5 evenly spaced values from -90 to 90\n"
		"  \"Palette=Fire,Blue Flame\"  the values listed (labels or numbers)\n"
		"  \"Glow Color=1,0.3,0;0,0,1\"  colours, each R,G,B, separated by ';'";
	OptionRow columns = valueRow("--columns", "AXIS", "axes", "the parameter that changes from left to right");
	columns.read = readInto<std::string>(&options->columns, anyText);
	OptionRow rows = valueRow("--rows", "AXIS", "axes", std::string("the parameter that changes from top to bottom\n") + axisHelp);
	rows.read = readInto<std::string>(&options->rows, anyText);
	OptionRow presets = valueRow("--presets", "FILE.json", "axes",
		"one cell per preset file (or installed preset's name, as --preset of\n"
		"`emberlich render` reads), labelled with the file's name without .json,\n"
		"in the order given; instead of --columns and --rows, e.g.\n"
		"--presets presets/*.json. A preset that holds maps for a track\n"
		"(--audio-map, --beat-map) is marked \"" + std::string(kReactsToMusicMark) + "\"");
	// Appends instead of overwriting, because the order of the files decides the order of the
	// cells.
	presets.read = appendInto<std::string>(&options->presets, presetFile());
	presets.repeats = true;
	presets.listed = true;
	const std::string oneCellEach = "a preset sheet has one cell per file; leave out --columns and --rows";
	// Only presets and axes exclude each other; --columns and --rows carry no such rule and may be
	// combined.
	presets.excludes = { { "--columns", oneCellEach }, { "--rows", oneCellEach } };
	OptionRow perRow = valueRow("--per-row", "N", "axes",
		"preset cells to a row (default " + std::to_string(kDefaultPresetsPerRow) + ", at most "
			+ std::to_string(kMaxPresetsPerRow) + "); the last row may be short");
	// Without the option perRow stays empty; the default appears here only as help text.
	perRow.read = readInto<long>(&options->perRow, presetsPerRow);
	perRow.needs = { { "--presets", "" } };
	return { columns, rows, presets, perRow };
}

OptionRows outputRows(SheetOptions* options)
{
	// The default shown is whatever options->output holds while the table is built, so build it
	// before any row is read.
	OptionRow output = valueRow("-o,--output", "OUT.png", "output",
		"the sheet (default " + options->output + "); the folder must exist");
	output.read = readInto<std::string>(&options->output, anyText);
	OptionRow font = valueRow("--font", "PATH", "output",
		"TrueType font for the labels (default: DejaVu Sans from fonts-dejavu-core)");
	font.read = readInto<std::string>(&options->font, anyText);
	return { output, sizeRow("--cell", &options->cell, "size of each rendered picture"), font };
}

}  // namespace

OptionRows sheetRows(SheetOptions* options)
{
	return joinRows({ axisRows(options), outputRows(options), frameRows(&options->frame,
		"sent with every frame, with a bar phase\n"
		"that advances with the effect's time, so Beat Pulse pulses on the beat.\n"
		"Without it no tempo is sent and the plugin keeps its own 120 bpm.") });
}

std::string sheetFooter()
{
	// Nothing ties this text to the rows: renaming an option there means editing the examples here
	// too.
	return "One small picture per combination of one or two parameters' values, or one per\n"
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
		   "  emberlich sheet --presets presets/*.json --cell 240x135 -o docs/presets.png";
}

bool checkSheetCellsGiven(const SheetOptions& options, std::string* error)
{
	// Only emptiness is tested, so an axis given as empty text counts as missing.
	if (!options.columns.empty() || !options.rows.empty() || !options.presets.empty())
		return true;
	*error = "a sheet needs --columns, --rows or both (e.g. --columns Palette --rows Shape), or --presets";
	return false;
}

}  // namespace tools
