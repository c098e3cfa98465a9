/*
 * Turns the render command's options into a table of rows that read their text straight into one
 * RenderOptions, and supplies the help printed with them. Each row checks what its own text can
 * show, such as a number's range or the order of two frame numbers. Limits that depend on the
 * clip's length, frame rate or output kind are left to RenderCommand, which knows them once the
 * whole line is read. The rows hold pointers into the RenderOptions they were built for, so it
 * must stay at the same address until parsing is over.
 */
#include "tools/cli/RenderOptions.h"

#include "tools/base/Numbers.h"
#include "tools/output/Containers.h"
#include "tools/output/FfmpegRun.h"

namespace tools {
namespace {

// Bounds the typed number alone; whether the crossfade fits the clip is judged later by checkLoop,
// once the frame count is settled.
constexpr double kMaxLoopBlendSeconds = 60.0;
// 86400 seconds, shared by --start and --duration. It does not replace the frame limit:
// settleLength still refuses a --duration section that would end past kMaxFrames.
constexpr double kLongestClipSeconds = 24.0 * 3600.0;

// Zero is refused because the rest of the render counts on a last frame, frames - 1, and divides
// by the number written. `error` is written without a null check, so callers must pass a string.
std::optional<long> frameCount(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 1, kMaxFrames);
	if (!count)
		*error = "'" + text + "' must be a whole number from 1 to " + std::to_string(kMaxFrames);
	return count;
}

// Zero is refused rather than read as "no crossfade": leaving out --loop is how a clip goes
// without one.
std::optional<double> loopBlendSeconds(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value <= 0.0 || *value > kMaxLoopBlendSeconds) {
		*error = "'" + text + "' must be a number of seconds above 0 and at most " + numberText(kMaxLoopBlendSeconds);
		return std::nullopt;
	}
	return value;
}

// The default shown in the help is read from options->output while the row is built, so the rows
// have to be made before parsing overwrites it.
OptionRows outputRows(RenderOptions* options)
{
	OptionRow output = valueRow("-o,--output", "OUT", "output",
		"what to write (default " + options->output + "):\n"
		"  NAME.png              one picture (needs --frames 1)\n"
		"  frames/fire_%04d.png  a numbered sequence, frames counted from 0;\n"
		"                        its last folder is made when missing\n"
		"  NAME" + extensionsText(ListStyle::Spaced) + "  a clip, its raw frames " + throughEncoderText() + "\n"
		"Any other folder must exist. Files appear whole or not at all: Ctrl-C\n"
		"stops between frames, a sequence keeping the frames it wrote.");
	// Takes the name unjudged; classifyOutput, called from checkOutput, decides whether it is a
	// still, a sequence or a clip, and refuses it with the usage exit status.
	output.read = readInto<std::string>(&options->output, anyText);
	return { output, sizeRow("--size", &options->size, "output size in pixels") };
}

OptionRows clipRows(RenderOptions* options)
{
	OptionRow frames = valueRow("--frames", "N", "frames",
		"frames in the clip (default: the track's length with --audio; "
			+ numberText(kDefaultClipSeconds) + " s for a\nclip given no --duration, with a note; one frame for PNGs)");
	frames.read = readInto<long>(&options->frames, frameCount);
	// Records that a length was typed, which the number alone cannot tell: settleLength and
	// prepareTrack replace options->frames with a length of their own unless this is set, even if
	// the user typed the default value.
	frames.raise = [options] { options->framesGiven = true; };
	OptionRow loop = flagRow("--loop", "frames", &options->loop,
		"make a clip or a sequence that loops without a jump: the last warm-up\n"
		"frames are drawn in full and held, and the clip's last frames crossfade\n"
		"into them, so its last frame flows into its first. The clip keeps its\n"
		"--frames, and the frames before the crossfade are those drawn without\n"
		"--loop. Not with --audio, whose sound would not loop.");
	// Stated on this row only; addRows checks the rules after the whole line is read, so it holds
	// whichever option comes first.
	loop.excludes = { { "--audio", "a clip with --audio carries the track's sound, which does not loop; leave out one of them" } };
	OptionRow range = valueRow("--range", "FIRST:LAST", "frames",
		"draw only frames FIRST to LAST (counted from 0, both included) of the clip\n"
		"this command line describes, exactly as the whole render draws them: the\n"
		"frames before FIRST move the plugin's clocks at a small size. A sequence\n"
		"keeps its whole-clip frame numbers; a clip (" + extensionsText(ListStyle::Spaced, [](const Container& c) { return c.joins; })
		+ ") is written as a\nchunk, without sound, that `emberlich join` joins to the others without\n"
		"re-encoding. To spread a render over job slots or machines: emberlich-farm.");
	// The value type is spelled out because the target is an optional, which stays empty when the
	// option is not given. checkRange compares LAST with the clip's length, which may come from a
	// track not yet read.
	range.read = readInto<FrameSpan>(&options->range, parseFrameSpan);
	// These texts replace the standard complaint and follow the option's name, giving "--range:
	// not with --start; ...", so they should not begin with "--range" themselves.
	range.excludes = { { "--start", "not with --start; --range picks frames by number, --start and --duration by time: give one" },
		{ "--duration", "not with --duration; --range picks frames by number, --start and --duration by time: give one" } };
	OptionRow start = valueRow("--start", "S", "frames",
		"render the section of the clip from S seconds on (to the nearest frame),\n"
		"its frames exactly as the whole render draws them at those times: ramps,\n"
		"keys, the track's level, beats and maps are all read at the whole clip's\n"
		"times. With --audio the clip carries the track's sound from S, and the\n"
		"beats are tracked over the whole track. The whole clip is --frames long,\n"
		"or the track's length; a sequence keeps its whole-clip frame numbers.");
	start.read = readInto<double>(&options->start, parseClipSeconds);
	OptionRow duration = valueRow("--duration", "S", "frames",
		"seconds of the clip to render, from --start (or its beginning) on, to the\n"
		"nearest frame (default: to the clip's end). Without --frames or --audio the\n"
		"clip ends where the section does, so --duration alone sets a clip's length.");
	// A positive duration can still be too short: 0.01 s at 30 fps is 0.3 of a frame and rounds to
	// 0, which sectionFrames refuses once the frame rate is known.
	duration.read = readInto<double>(&options->duration, parseSectionSeconds);
	OptionRow count = flagRow("--count-frames", "frames", &options->countFrames,
		"print the number of frames in the clip (the track's length with --audio;\n"
		"the section's with --start or --duration; the whole clip's, not the\n"
		"range's, with --range) and exit, writing nothing. Every check the render\n"
		"makes before its first frame is made, and refuses as the render would.");
	OptionRow blend = valueRow("--loop-blend", "S", "frames",
		"seconds of the --loop crossfade (default a quarter of the clip, at most\n"
		"1 s), at most half the clip. Its frames are held in memory.");
	blend.read = readInto<double>(&options->loopBlend, loopBlendSeconds);
	// With no reason given, the complaint takes the standard form, "--loop-blend: needs --loop".
	blend.needs = { { "--loop", "" } };
	return { frames, start, duration, loop, range, count, blend };
}

OptionRows fileRows(RenderOptions* options)
{
	OptionRow savePreset = valueRow("--save-preset", "FILE.json", "settings",
		"write every parameter's value at the clip's first frame, and the maps in effect\n"
		"(the preset's and the command line's), as a preset (the same with --range,\n"
		"--start or --duration)");
	// Only the name is stored here. checkOutput tests its folder, and checkInputsSpared refuses a
	// name that is also an input or one of the frames written.
	savePreset.read = readInto<std::string>(&options->savePreset, anyText);
	OptionRow keys = valueRow("--keys", "FILE.json", "settings",
		"keyframes: a JSON object of parameter names to lists of [seconds, value],\n"
		"seconds counted from the clip's first frame (with --range, --start or\n"
		"--duration too: a part keeps the whole clip's times), e.g.\n"
		"  {\"Turn\": [[0, -30], [2, 30]], \"Palette\": [[0, \"Fire\"], [1, \"Rainbow\"]]}\n"
		"Numbers and colours move linearly between keys, or with smoothstep easing\n"
		"as {\"keys\": [...], \"ease\": \"smooth\"}; options switch at their key times.\n"
		"Keys win over --set, which wins over --preset.");
	// The name also goes to checkInputsSpared, so that neither -o nor --save-preset can replace
	// the keyframes being read.
	keys.read = readInto<std::string>(&options->keys, anyText);
	return {
		presetRow(&options->preset,
			"settings from a JSON object of parameter names to values (a number in\n"
			"the parameter's units, an option's label, or [r, g, b] for a colour),\n"
			"applied before --set. It may hold maps for --audio as lists of the\n"
			"options' texts, e.g. \"--audio-map\": [\"Intensity=0.8..1.8\"] and\n"
			"\"--beat-map\": [\"Glow=0.6..1.4\"]; a map on the command line replaces\n"
			"the preset's on the same parameter, the others stay"),
		savePreset,
		keys,
	};
}

}  // namespace

// Reads "0:299" as first 0 and last 299, both included, which is 300 frames. Each side stops at
// kMaxFrames - 1, the last frame number of the longest clip allowed.
std::optional<FrameSpan> parseFrameSpan(const std::string& text, std::string* error)
{
	const std::size_t colon = text.find(':');
	// The npos test is needed on both sides: npos + 1 wraps to 0, so without it a lone "5" would
	// be taken whole twice and pass as 5:5.
	const std::optional<long> first =
		colon == std::string::npos ? std::nullopt : parseCount(text.substr(0, colon), 0, kMaxFrames - 1);
	const std::optional<long> last =
		colon == std::string::npos ? std::nullopt : parseCount(text.substr(colon + 1), 0, kMaxFrames - 1);
	if (!first || !last) {
		*error = "'" + text + "' must be FIRST:LAST, frame numbers counted from 0 (e.g. 0:299)";
		return std::nullopt;
	}
	// Equal ends are fine: "7:7" is one frame. "9:3" would make last - first + 1 come to -5, and
	// the render sizes its work by that sum.
	if (*last < *first) {
		*error = "'" + text + "' is empty: LAST comes before FIRST";
		return std::nullopt;
	}
	return FrameSpan{ *first, *last };
}

// Zero is allowed here, since a section may start at the clip's first frame. The time need not
// fall on a frame: 2.51 s at 30 fps is 75.3, so sectionFirst picks frame 75 and checkSection
// prints a note.
std::optional<double> parseClipSeconds(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value < 0.0 || *value > kLongestClipSeconds) {
		*error = "'" + text + "' must be a number of seconds from 0 to " + numberText(kLongestClipSeconds);
		return std::nullopt;
	}
	return value;
}

// Differs from parseClipSeconds only in refusing zero, as a section has to hold at least one
// frame.
std::optional<double> parseSectionSeconds(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value <= 0.0 || *value > kLongestClipSeconds) {
		*error = "'" + text + "' must be a number of seconds above 0 and at most " + numberText(kLongestClipSeconds);
		return std::nullopt;
	}
	return value;
}

// The shared frame and audio rows are given the matching parts of the same RenderOptions, plus the
// help that is special to rendering. The format lists are picked from the containers by property,
// so a change to a container's sound or joins changes the help with it.
OptionRows renderRows(RenderOptions* options)
{
	return joinRows({ outputRows(options), clipRows(options), frameRows(&options->frame,
		"sent with every frame, so Beat Pulse pulses\n"
		"on the beat. Without --audio the bar phase advances with the effect's\n"
		"time; with it, --bpm replaces the tracked tempo and the track's onsets\n"
		"still place its beats and bars (with --first-beat the grid is wholly by\n"
		"hand). Without --bpm a track's own beat grid is sent; with no track no\n"
		"tempo is sent and the plugin keeps its own 120 bpm."),
		fileRows(options),
		audio::audioRows(&options->audio,
			"a track (" + readableTracksText() + ") that drives the fire: its loudness sets\n"
			"Audio Level and its beats, tracked over the whole file, are sent as the\n"
			"host's tempo and bar phase, beat by beat: the beats land on the onsets\n"
			"(on the kick drum where there is one) and follow a tempo that changes, and\n"
			"the bars start where the kick, the bass and the harmony put them, off the\n"
			"claps and snares of the backbeat. The clip takes the track's\n"
			"length unless --frames says otherwise (--start and --duration cut a section\n"
			"of it, with its sound), and its sound in "
				+ extensionsText(ListStyle::Spaced, [](const Container& c) { return !c.sound.empty(); })
				+ ".\n"
				  "A --set or key on Audio Level wins over the track; --bpm replaces the\n"
				  "tracked tempo (the onsets still place its beats and bars, unless\n"
				  "--first-beat puts the grid wholly by hand).") });
}

// The two format lists use opposite tests on keepsAlpha, so a container is named in one or the
// other and never in both.
std::string renderFooter()
{
	return "The plugin is driven headlessly through plugMain, as a VJ host drives it.\n"
		   "\n"
		   "Ramps: --set \"NAME=A..B\" moves a number from A to B across the clip's frames\n"
		   "(warm-up frames hold A; a range or a section takes its part of the ramp); a\n"
		   "colour ramps per channel, e.g.\n"
		   "  --set \"Glow Color=0.25,0.03,0..0,0.1,0.9\"\n"
		   "\n"
		   "Colour and alpha: the plugin writes premultiplied colour; PNGs store straight alpha,\n"
		   "so colour is divided by alpha when a PNG is written, and rows are flipped (GL counts\n"
		   "them from the bottom). With the default Background \"Transparent\" the PNG has an alpha\n"
		   "channel; \"Black\" or \"Dark Glow\" give opaque pictures. Clips in "
		+ extensionsText(ListStyle::Spaced, [](const Container& c) { return c.keepsAlpha; })
		+ " keep the\nalpha channel; "
		+ extensionsText(ListStyle::Spaced, [](const Container& c) { return !c.keepsAlpha; })
		+ " show the picture over black.\n"
		  "\n"
		  + videoNeedsText();
}

}  // namespace tools
