#include "tools/cli/RenderOptions.h"

#include "tools/base/Numbers.h"

namespace tools {
namespace {

constexpr double kMaxLoopBlendSeconds = 60.0;

std::optional<long> frameCount(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 1, kMaxFrames);
	if (!count)
		*error = "'" + text + "' must be a whole number from 1 to " + std::to_string(kMaxFrames);
	return count;
}

std::optional<double> loopBlendSeconds(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value <= 0.0 || *value > kMaxLoopBlendSeconds) {
		*error = "'" + text + "' must be a number of seconds above 0 and at most 60";
		return std::nullopt;
	}
	return value;
}

std::optional<std::string> anyText(const std::string& text, std::string*)
{
	return text;
}

}  // namespace

std::optional<FrameSpan> parseFrameSpan(const std::string& text, std::string* error)
{
	const std::size_t colon = text.find(':');
	const std::optional<long> first =
		colon == std::string::npos ? std::nullopt : parseCount(text.substr(0, colon), 0, kMaxFrames - 1);
	const std::optional<long> last =
		colon == std::string::npos ? std::nullopt : parseCount(text.substr(colon + 1), 0, kMaxFrames - 1);
	if (!first || !last) {
		*error = "'" + text + "' must be FIRST:LAST, frame numbers counted from 0 (e.g. 0:299)";
		return std::nullopt;
	}
	if (*last < *first) {
		*error = "'" + text + "' is empty: LAST comes before FIRST";
		return std::nullopt;
	}
	return FrameSpan{ *first, *last };
}

void defineRenderOptions(CLI::App* app, RenderOptions* options)
{
	prepareCommandLine(app);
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
	addSizeOption(app, "--size", &options->size, "output size in pixels, each side 1 to 16384 (default 1280x720)");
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
	addParsedOption<FrameSpan>(app, "--range", &options->range, parseFrameSpan,
		"draw only frames FIRST to LAST (counted from 0, both included) of the clip\n"
		"this command line describes, exactly as the whole render draws them: the\n"
		"frames before FIRST move the plugin's clocks at a small size. A sequence\n"
		"keeps its whole-clip frame numbers; a clip is written as a chunk, without\n"
		"sound, that `emberlich join` joins to the others without re-encoding.\n"
		"For spreading a render over machines: see scripts/render-farm.sh.")
		->type_name("FIRST:LAST")
		->group("frames");
	app->add_flag("--count-frames", options->countFrames,
		   "print the number of frames the render would write (the track's length\n"
		   "with --audio) and exit, writing nothing")
		->group("frames");
	addParsedOption<double>(app, "--loop-blend", &options->loopBlend, loopBlendSeconds,
		"seconds of the --loop crossfade (default a quarter of the clip, at most\n"
		"1 s), at most half the clip. Its frames are held in memory.")
		->type_name("S")
		->group("frames");
	addFrameOptions(app, &options->frame);
	addPresetOption(app, &options->preset,
		"settings from a JSON object of parameter names to values (a number in\n"
		"the parameter's units, an option's label, or [r, g, b] for a colour),\n"
		"applied before --set");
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
	app->footer(
		"The plugin is driven headlessly through plugMain, as a VJ host drives it.\n"
		"\n"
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

std::optional<RenderOptions> parseRenderOptions(std::vector<std::string> args, std::string* error)
{
	RenderOptions options;
	CLI::App app("", "emberlich render");
	defineRenderOptions(&app, &options);
	error->clear();
	if (parseCommandLine(&app, std::move(args), error) != CommandLineResult::Run)
		return std::nullopt;
	return options;
}

}  // namespace tools
