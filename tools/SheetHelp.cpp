// The text of `emberlich sheet --help`.

#include "tools/Commands.h"

namespace tools {

const char* const kSheetHelp =
	"usage: emberlich sheet --columns AXIS [--rows AXIS] [options]\n"
	"\n"
	"Renders one small picture per combination of one or two parameters' values and lays them out\n"
	"as a labelled grid in one PNG, to compare settings side by side.\n"
	"\n"
	"axes:\n"
	"  --columns AXIS       the parameter that changes from left to right\n"
	"  --rows AXIS          the parameter that changes from top to bottom\n"
	"                       AXIS is one of\n"
	"                         Palette                every label of an option parameter\n"
	"                         Turn=-90:90:5          5 evenly spaced values from -90 to 90\n"
	"                         \"Palette=Fire,Blue Flame\"  the values listed (labels or numbers)\n"
	"\n"
	"options:\n"
	"  -o, --output OUT.png the sheet (default emberlich_sheet.png); the folder must exist\n"
	"  --cell WxH           size of each rendered picture (default 256x144)\n"
	"  --set NAME=VALUE     settings every cell shares, as for `emberlich render`; an axis wins\n"
	"                       over a --set of the same parameter\n"
	"  --fps R, --warmup N  the time step and the frames before each cell's picture, as for render;\n"
	"                       every cell shows the same moment of its own animation\n"
	"  --bpm B              tempo sent with every frame\n"
	"  --font PATH          TrueType font for the labels (default: DejaVu Sans from fonts-dejavu-core)\n"
	"  --plugin PATH        another FFGL source plugin\n"
	"  -q, --quiet          no progress bar\n"
	"\n"
	"Cells are shown over black and the sheet is opaque, whatever the Background parameter says.\n"
	"\n"
	"example:\n"
	"  emberlich sheet --columns Palette --rows Shape --cell 192x108 -o docs/shapes_palettes.png\n";

}  // namespace tools
