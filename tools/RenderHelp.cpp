// The text of `emberlich render --help`.

#include "tools/Commands.h"

namespace tools {

const char* const kRenderHelp =
	"usage: emberlich render [options]\n"
	"\n"
	"Renders the plugin headlessly, driving it through plugMain as a VJ host does.\n"
	"\n"
	"output:\n"
	"  -o, --output OUT     what to write (default emberlich.png):\n"
	"                         NAME.png              one picture (needs --frames 1)\n"
	"                         frames/fire_%04d.png  a numbered sequence, frames counted from 0\n"
	"                         NAME.mp4 .webm .mov .gif  a clip, raw frames piped to ffmpeg\n"
	"                       The folder must exist. Files appear whole or not at all: Ctrl-C\n"
	"                       stops between frames, a sequence keeping the frames it wrote.\n"
	"  --size WxH           output size in pixels, each side 1 to 16384 (default 1280x720)\n"
	"  --frames N           frames written (default 1)\n"
	"  --fps R              frame rate (default 30). The step 1/R is handed to the plugin through\n"
	"                       RARUZ_FIXED_DT before its first frame. The plugin never steps more than\n"
	"                       0.1 s per frame, so below 10 fps each frame still moves 0.1 s and a clip\n"
	"                       plays slower than real time.\n"
	"  --warmup N           frames drawn before the first one written and not kept (default: enough\n"
	"                       for 2 s of fire at the chosen rate, e.g. 60 at 30 fps). They are drawn\n"
	"                       small: they only move the plugin's clocks on.\n"
	"\n"
	"settings:\n"
	"  --set NAME=VALUE     a parameter by its host name (see `emberlich info`), in its own units;\n"
	"                       options by label; a colour as R,G,B. Repeatable, e.g.\n"
	"                         --set Shape=Head --set \"Palette=Blue Flame\" --set Turn=30\n"
	"                         --set \"Glow Color=0.1,0.2,0.9\"\n"
	"  --bpm B              tempo sent with every frame, with a bar phase that advances with the\n"
	"                       effect's time, so Beat Pulse pulses on the beat. Without it no tempo is\n"
	"                       sent and the plugin keeps its own 120 bpm.\n"
	"  --plugin PATH        another FFGL source plugin (default: the Emberlich.so built with this tool)\n"
	"  -q, --quiet          no progress bar (shown on a terminal for more than one frame) and no notes\n"
	"\n"
	"colour and alpha:\n"
	"  The plugin writes premultiplied colour; PNGs store straight alpha, so colour is divided by\n"
	"  alpha when a PNG is written, and rows are flipped (GL counts them from the bottom). With the\n"
	"  default Background \"Transparent\" the PNG has an alpha channel; \"Black\" or \"Dark Glow\"\n"
	"  give opaque pictures. .webm (VP9) and .mov (ProRes 4444) keep the alpha channel; .mp4 and\n"
	"  .gif show the picture over black.\n"
	"\n"
	"Video needs ffmpeg (Debian package 'ffmpeg'; scripts/setup.sh --video installs it).\n";

}  // namespace tools
