#include "tools/cli/SharedOptions.h"

#include "tools/base/Numbers.h"
#include "tools/base/Timing.h"
#include "tools/session/PluginLocation.h"

#include <cmath>

namespace tools {
namespace {

constexpr long kMaxWarmUp = 100000;
// The tempo window a host's beat information is taken in, both ends excluded.
constexpr double kLowestBpm = 1.0;
constexpr double kHighestBpm = 1000.0;
// Video rates written to two decimals stand for these exact ones.
constexpr double kNtscRates[] = { 24000.0 / 1001.0, 30000.0 / 1001.0, 60000.0 / 1001.0 };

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
	if (!value || *value <= kLowestBpm || *value >= kHighestBpm) {
		*error = "'" + text + "' must be a number above 1 and below 1000";
		return std::nullopt;
	}
	return static_cast<float>(*value);
}

std::optional<std::string> anyText(const std::string& text, std::string*)
{
	return text;
}

std::optional<std::string> pluginPath(const std::string& text, std::string* error)
{
	if (text.empty())
		*error = "empty plugin path";
	return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

std::optional<double> parseFrameRate(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value <= 0.0 || *value > kMaxFps) {
		*error = "'" + text + "' must be a number above 0 and at most 1000";
		return std::nullopt;
	}
	for (const double ntsc : kNtscRates) {
		if (std::fabs(*value - ntsc) < 0.006)
			return ntsc;
	}
	return value;
}

std::optional<std::string> fileName(const std::string& text, std::string* error)
{
	if (text.empty()) {
		*error = "needs a file name";
		return std::nullopt;
	}
	return text;
}

long FrameOptions::warmUpFrames() const
{
	if (warmUp)
		return *warmUp;
	const FrameTiming timing{ fps, bpm };
	return std::lround(std::ceil(kDefaultWarmUpSeconds / timing.step() - 1e-9));
}

CLI::Option* addPluginOption(CLI::App* app, std::string* path)
{
	*path = defaultPluginPath();
	return addParsedOption<std::string>(app, "--plugin", path, pluginPath,
		"another FFGL source plugin (default: lib/emberlich/Emberlich.so beside the tool's bin/, or the build tree's)")
		->type_name("PATH")
		->group("settings");
}

CLI::Option* addSetOption(CLI::App* app, std::vector<std::string>* sets, const std::string& help)
{
	return app
		->add_option("--set", *sets,
			!help.empty() ? help
						  : "a parameter by its host name (see `emberlich info`), in its own units;\n"
							"an option by label or number; a colour as R,G,B. Repeatable, e.g.\n"
							"  --set Shape=Head --set \"Palette=Blue Flame\" --set Turn=30\n"
							"  --set \"Glow Color=0.1,0.2,0.9\"")
		->type_name("NAME=VALUE")
		->allow_extra_args(false)
		->group("settings");
}

CLI::Option* addPresetOption(CLI::App* app, std::string* path, const std::string& help)
{
	return addParsedOption<std::string>(app, "--preset", path, anyText, help)->type_name("FILE.json")->group("settings");
}

CLI::Option* addTempoOption(CLI::App* app, std::optional<float>* bpm, const std::string& help)
{
	return addParsedOption<float>(app, "--bpm", bpm, tempo, help)->type_name("B")->group("settings");
}

void addFrameOptions(CLI::App* app, FrameOptions* options)
{
	addSetOption(app, &options->sets);
	addFpsOption(app, &options->fps,
		"frame rate (default 30; 29.97 and 59.94 are the exact 30000/1001 and\n"
		"60000/1001). The step 1/R is handed to the plugin through RARUZ_FIXED_DT\n"
		"before its first frame. The plugin never steps more than 0.1 s per frame,\n"
		"so below 10 fps each frame still moves 0.1 s and a clip plays slower\n"
		"than real time.")
		->group("frames");
	addParsedOption<long>(app, "--warmup", &options->warmUp, warmUpCount,
		"frames drawn before the first one kept (default: enough for 2 s of fire\n"
		"at the chosen rate, e.g. 60 at 30 fps). They are drawn small: they only\n"
		"move the plugin's clocks on.")
		->type_name("N")
		->group("frames");
	addTempoOption(app, &options->bpm,
		"tempo sent with every frame, with a bar phase that advances with the\n"
		"effect's time, so Beat Pulse pulses on the beat. Without it no tempo is\n"
		"sent and the plugin keeps its own 120 bpm.");
	addPluginOption(app, &options->plugin);
	app->add_flag("-q,--quiet", options->quiet,
		   "no progress bar (shown on a terminal for more than one frame), no notes\n"
		   "and no closing \"wrote\" line; errors are still printed")
		->group("settings");
}

}  // namespace tools
