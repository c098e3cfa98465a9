#pragma once
// The options several commands take, each defined once: the plugin, the settings (--set,
// --preset), the size, the frame rate, the warm-up, the tempo and --quiet. A command that takes
// one of them adds it with the function here, so its name, its check and its help read alike
// everywhere.

#include "tools/base/ImageSize.h"
#include "tools/cli/CommandLine.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

constexpr double kDefaultWarmUpSeconds = 2.0;
constexpr double kDefaultFps = 30.0;
constexpr double kMaxFps = 1000.0;
constexpr long kMaxFrames = 1000000;

// What every command that draws frames takes alike.
struct FrameOptions {
	std::string plugin;             // the module to load
	std::vector<std::string> sets;  // "NAME=VALUE", resolved once the plugin's parameters are known
	double fps = kDefaultFps;
	std::optional<long> warmUp;     // none: about kDefaultWarmUpSeconds of effect time
	std::optional<float> bpm;       // none: no tempo is sent
	bool quiet = false;

	// Warm-up frames: as given, or enough frames for kDefaultWarmUpSeconds at the plugin's step.
	long warmUpFrames() const;
};

// The frame rate a text asks for; 23.976, 29.97 and 59.94 mean the exact NTSC rates
// (24000/1001, 30000/1001, 60000/1001). None with the reason.
std::optional<double> parseFrameRate(const std::string& text, std::string* error);
// Any text that is not empty.
std::optional<std::string> fileName(const std::string& text, std::string* error);

// --plugin, starting at the plugin the tool finds beside itself.
CLI::Option* addPluginOption(CLI::App* app, std::string* path);
// --set, repeatable; `help` is the command's own sentence about it, or empty for the render's.
CLI::Option* addSetOption(CLI::App* app, std::vector<std::string>* sets, const std::string& help = "");
// --preset FILE.json.
CLI::Option* addPresetOption(CLI::App* app, std::string* path, const std::string& help);
// --size and the like: WIDTHxHEIGHT, each side 1 to kMaxImageSide.
template <typename Target>
CLI::Option* addSizeOption(CLI::App* app, const std::string& names, Target* size, const std::string& help)
{
	return addParsedOption<ImageSize>(app, names, size, parseImageSize, help)->type_name("WxH")->group("output");
}
template <typename Target>
CLI::Option* addFpsOption(CLI::App* app, Target* fps, const std::string& help)
{
	return addParsedOption<double>(app, "--fps", fps, parseFrameRate, help)->type_name("R");
}
// --bpm, which every command that reads beats takes alike.
CLI::Option* addTempoOption(CLI::App* app, std::optional<float>* bpm, const std::string& help);

// --set, --fps, --warmup, --bpm, --plugin and --quiet, as render and sheet take them.
void addFrameOptions(CLI::App* app, FrameOptions* options);

}  // namespace tools
