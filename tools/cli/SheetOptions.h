#pragma once
// The command line of `emberlich sheet`, as a table of option rows, read without touching the
// plugin.

#include "tools/cli/SharedOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

constexpr long kDefaultPresetsPerRow = 4;
constexpr long kMaxPresetsPerRow = 64;
// Beside the name of a preset whose maps make it follow a track.
constexpr const char* kReactsToMusicMark = "\u266a reacts to music";

struct SheetOptions {
	FrameOptions frame;
	ImageSize cell{ 256, 144 };
	std::string columns;  // axis texts, e.g. "Palette" or "Turn=-90:90:5"; empty when not given
	std::string rows;
	std::vector<std::string> presets;  // preset files, one cell each, instead of the axes
	std::optional<long> perRow;        // preset cells to a row; none: kDefaultPresetsPerRow
	std::string output = "emberlich_sheet.png";
	std::string font;  // empty: the font found when the tool was built
};

// Sheet's table: its own rows, with the frame and settings rows spliced in.
OptionRows sheetRows(SheetOptions* options);
// What `emberlich sheet --help` says under the options.
std::string sheetFooter();

// A sheet's cells come from one or two axes or from preset files (the rows rule out both).
bool checkSheetCellsGiven(const SheetOptions& options, std::string* error);

}  // namespace tools
