/*
 * Builds the option rows that several commands splice into their tables, along with the parsers
 * and help text behind them. Each row builder ties a name, a placeholder and a help text to a
 * reader that later writes the parsed value through the caller's pointer, so the target must
 * outlive the row. Parsers return the value, or none with the reason in *error. Help texts are put
 * together from the same constants and limits that the parsers check, so the two agree.
 */
#include "tools/cli/SharedOptions.h"

#include "ffgl/FixedStep.h"
#include "tools/base/Numbers.h"
#include "tools/base/TempoLimits.h"
#include "tools/base/Timing.h"
#include "tools/session/InstalledPresets.h"
#include "tools/session/PluginLocation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {
namespace {

constexpr long kMaxWarmUp = 100000;
// Video rates written to two decimals stand for these exact ones.
constexpr double kNtscRates[] = { 24000.0 / 1001.0, 30000.0 / 1001.0, 60000.0 / 1001.0 };

std::optional<long> warmUpCount(const std::string& text, std::string* error)
{
	// Both ends are accepted, so 0 asks for no warm-up at all.
	const std::optional<long> count = parseCount(text, 0, kMaxWarmUp);
	if (!count)
		*error = "'" + text + "' must be a whole number from 0 to " + std::to_string(kMaxWarmUp);
	return count;
}

std::optional<std::string> pluginPath(const std::string& text, std::string* error)
{
	// Only emptiness is judged here; whether the path names a loadable plugin shows when a session
	// opens it.
	if (text.empty())
		*error = "empty plugin path";
	return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// What a size row says after what the size is: its limits and its default, on a line of its own
// when the first would run long.
std::string sizeHelp(const std::string& what, const std::string& defaultText)
{
	// `defaultText` brings its own lead-in: " 1280x720" for a value, ": " and words for a
	// fallback.
	const std::string rest = "each side 1 to " + std::to_string(kMaxImageSide) + " (default" + defaultText + ")";
	const std::size_t kLongestLine = 74;
	// A fallback may hold line breaks, so only the part up to the first one counts towards the
	// width. With the 2 for ", ", a `what` of 22 characters before a first line of 50 makes 74 and
	// stays; 23 moves the limits to the next line.
	const std::size_t firstLine = std::min(rest.find('\n'), rest.size());
	return what + (what.size() + firstLine + 2 > kLongestLine ? ",\n" : ", ") + rest;
}

}  // namespace

std::optional<double> parseFrameRate(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value <= 0.0 || *value > kMaxFps) {
		*error = "'" + text + "' must be a number above 0 and at most " + numberText(kMaxFps);
		return std::nullopt;
	}
	// The tolerance takes in two-decimal spellings but leaves whole rates alone: 23.98 is about
	// 0.004 from 24000/1001 and becomes it, while 24 is about 0.024 away and stays 24.
	for (const double ntsc : kNtscRates) {
		if (std::fabs(*value - ntsc) < 0.006)
			return ntsc;
	}
	return value;
}

std::optional<float> parseTempo(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	// The limits are tested on the double, before it is narrowed to float.
	if (!value || !tempoTaken(*value)) {
		*error = "'" + text + "' must be a number " + tempoLimitsText();
		return std::nullopt;
	}
	return static_cast<float>(*value);
}

std::string sizeText(ImageSize size)
{
	return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string numberText(double value)
{
	char text[32];
	// %g keeps six significant digits and drops trailing zeros, so 30.0 reads "30", but 1000000
	// would read "1e+06".
	std::snprintf(text, sizeof text, "%g", value);
	return text;
}

long FrameOptions::warmUpFrames() const
{
	if (warmUp)
		return *warmUp;
	const FrameTiming timing{ fps, bpm };
	// Rounding up makes the warm-up last at least the default time: at 30000/1001 fps, 2 s is
	// 59.94 steps, so 60 frames. Taking off 1e-9 first keeps a quotient a hair above 60 from
	// becoming 61.
	return std::lround(std::ceil(kDefaultWarmUpSeconds / timing.step() - 1e-9));
}

// Building the row already writes the default into *path, so a path stored there earlier is lost.
OptionRow pluginRow(std::string* path)
{
	*path = defaultPluginPath();
	OptionRow row = valueRow("--plugin", "PATH", "settings",
		"another FFGL source plugin (default: lib/emberlich/Emberlich.so beside the\n"
		"tool's bin/, or the build tree's)");
	row.read = readInto<std::string>(path, pluginPath);
	return row;
}

OptionRow setRow(std::vector<std::string>* sets, const std::string& help)
{
	OptionRow row = valueRow("--set", "NAME=VALUE", "settings",
		!help.empty() ? help
					  : "a parameter by its host name (see `emberlich info`), in its own units;\n"
						"an option by label or number; a colour as R,G,B. Repeatable, e.g.\n"
						"  --set Shape=Head --set \"Palette=Blue Flame\" --set Turn=30\n"
						"  --set \"Glow Color=0.1,0.2,0.9\"");
	// Each --set is added as raw text in the order given; names and values are not checked at this
	// point.
	row.read = appendInto<std::string>(sets, anyText);
	row.repeats = true;
	return row;
}

TextParser<std::string> presetFile()
{
	return [](const std::string& text, std::string* error) { return presetFileNamed(text, error); };
}

OptionRow presetRow(std::string* path, const std::string& help)
{
	OptionRow row = valueRow("--preset", "FILE.json", "settings",
		help + ".\nA name alone finds an installed preset (share/emberlich/presets), e.g.\n"
			   "--preset blue-spectral-head");
	row.read = readInto<std::string>(path, presetFile());
	return row;
}

OptionRow sizeRow(const std::string& names, ImageSize* size, const std::string& what)
{
	// The default shown is *size at the moment the row is built, so set it before calling this.
	OptionRow row = valueRow(names, "WxH", "output", sizeHelp(what, " " + sizeText(*size)));
	row.read = readInto<ImageSize>(size, parseImageSize);
	return row;
}

OptionRow sizeRow(const std::string& names, std::optional<ImageSize>* size, const std::string& what,
	const std::string& fallback)
{
	// An optional size has no value to print, so the caller's words describe the default.
	OptionRow row = valueRow(names, "WxH", "output", sizeHelp(what, ": " + fallback));
	row.read = readInto<ImageSize>(size, parseImageSize);
	return row;
}

OptionRow fpsRow(double* fps, const std::string& help)
{
	OptionRow row = valueRow("--fps", "R", "frames", help);
	row.read = readInto<double>(fps, parseFrameRate);
	return row;
}

OptionRow bpmRow(std::optional<float>* bpm, const std::string& help)
{
	OptionRow row = valueRow("--bpm", "B", "settings", "a tempo " + tempoLimitsText() + " bpm " + help);
	row.read = readInto<float>(bpm, parseTempo);
	return row;
}

OptionRow warmUpRow(std::optional<long>* warmUp)
{
	// The example count comes from a fresh FrameOptions, not the caller's, so it follows the
	// default constants whatever has been set.
	OptionRow row = valueRow("--warmup", "N", "frames",
		"frames drawn before the first one kept (default: enough for "
			+ numberText(kDefaultWarmUpSeconds) + " s of fire\n"
			"at the chosen rate, e.g. "
			+ std::to_string(FrameOptions{}.warmUpFrames()) + " at " + numberText(kDefaultFps)
			+ " fps). They are drawn small: they only\n"
			  "move the plugin's clocks on.");
	row.read = readInto<long>(warmUp, warmUpCount);
	return row;
}

OptionRow quietRow(bool* quiet, const std::string& help)
{
	return flagRow("-q,--quiet", "output", quiet, help);
}

OptionRows frameRows(FrameOptions* options, const std::string& bpmHelp)
{
	// The rows point into *options, which must stay in place until the arguments are read;
	// pluginRow also fills options->plugin right here.
	return {
		setRow(&options->sets),
		fpsRow(&options->fps,
			"frame rate (default " + numberText(kDefaultFps) + "; 29.97 and 59.94 are the exact 30000/1001 and\n"
			"60000/1001). The step 1/R is handed to the plugin through "
				+ std::string(ffgl::kFixedStepVariable) + "\n"
			"before its first frame. The plugin never steps more than 0.1 s per frame,\n"
			"so below 10 fps each frame still moves 0.1 s and a clip plays slower\n"
			"than real time."),
		warmUpRow(&options->warmUp),
		bpmRow(&options->bpm, bpmHelp),
		pluginRow(&options->plugin),
		quietRow(&options->quiet,
			"no progress bar (shown on a terminal for more than one frame), no notes\n"
			"and no closing \"wrote\" line; errors are still printed"),
	};
}

}  // namespace tools
