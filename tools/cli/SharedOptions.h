#pragma once
// The rows several commands splice into their tables, each made once: the plugin, the settings
// (--set, --preset), a size, the frame rate, the warm-up, the tempo and --quiet. A command may
// say in its own words what a shared option means to it; the name, the value and how it is read
// are the row's.

#include "tools/base/ImageSize.h"
#include "tools/cli/OptionRows.h"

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
// A tempo the tool takes (TempoLimits); none with the reason.
std::optional<float> parseTempo(const std::string& text, std::string* error);

// "1280x720", "30", "0.5": a value as the help shows a default.
std::string sizeText(ImageSize size);
std::string numberText(double value);

// --plugin, starting at the plugin the tool finds beside itself.
OptionRow pluginRow(std::string* path);
// --set, repeatable; `help` is the command's own sentence about it, or empty for the render's.
OptionRow setRow(std::vector<std::string>* sets, const std::string& help = "");
// A preset's file as --preset names it: a file, or an installed preset's name (InstalledPresets).
TextParser<std::string> presetFile();
// --preset FILE.json or NAME; `help` is the command's sentence, without its full stop.
OptionRow presetRow(std::string* path, const std::string& help);
// A size, WIDTHxHEIGHT: `what` it is, then its limits and its default, *size as it starts
// (none: `fallback` says what the default is).
OptionRow sizeRow(const std::string& names, ImageSize* size, const std::string& what);
OptionRow sizeRow(const std::string& names, std::optional<ImageSize>* size, const std::string& what,
	const std::string& fallback);
OptionRow fpsRow(double* fps, const std::string& help);
// --bpm: `help` after the range every tempo keeps to.
OptionRow bpmRow(std::optional<float>* bpm, const std::string& help);
OptionRow warmUpRow(std::optional<long>* warmUp);
// -q,--quiet: `help` says what it leaves out.
OptionRow quietRow(bool* quiet, const std::string& help);

// --set, --fps, --warmup, --bpm, --plugin and --quiet, as render and sheet take them; `bpmHelp`
// says what the tempo does in the command, after its range.
OptionRows frameRows(FrameOptions* options, const std::string& bpmHelp);

}  // namespace tools
