#pragma once
// The command lines of `emberlich render` and `emberlich sheet`, parsed without touching the
// plugin: what can be judged from the text alone is judged here. Each command's options are
// defined in one function, which is also where its --help text comes from.

#include "tools/cli/CommandLine.h"
#include "tools/base/ImageSize.h"
#include "tools/cli/AudioOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// Options both commands take.
struct FrameOptions {
	std::string plugin;             // the module to load
	std::vector<std::string> sets;  // "NAME=VALUE", resolved once the plugin's parameters are known
	double fps = 30.0;
	std::optional<long> warmUp;     // none: about kDefaultWarmUpSeconds of effect time
	std::optional<float> bpm;       // none: no tempo is sent
	bool quiet = false;

	// Warm-up frames: as given, or enough frames for kDefaultWarmUpSeconds at the plugin's step.
	long warmUpFrames() const;
};

constexpr double kDefaultWarmUpSeconds = 2.0;
constexpr double kDefaultFps = 30.0;
constexpr double kMaxFps = 1000.0;
constexpr long kMaxFrames = 1000000;
constexpr long kDefaultPresetsPerRow = 4;
constexpr long kMaxPresetsPerRow = 64;

struct RenderOptions {
	FrameOptions frame;
	ImageSize size{ 1280, 720 };
	long frames = 1;
	std::string output = "emberlich.png";
	std::string preset;      // JSON settings applied before --set; empty: none
	std::string keys;        // JSON keyframes applied over everything else; empty: none
	std::string savePreset;  // where to write the render's settings; empty: nowhere
	std::string paramLog;    // hidden: the values the plugin reports, one line per written frame
	audio::AudioOptions audio;
	bool loop = false;                  // the last frame flows into the first
	std::optional<double> loopBlend;    // seconds of the loop's crossfade; none: the default
};

struct SheetOptions {
	FrameOptions frame;
	ImageSize cell{ 256, 144 };
	std::string columns;  // axis texts, e.g. "Palette" or "Turn=-90:90:5"; empty when not given
	std::string rows;
	std::vector<std::string> presets;  // preset files, one cell each, instead of the axes
	std::optional<long> perRow;        // preset cells to a row; none: kDefaultPresetsPerRow
	std::string output = "emberlich_sheet.png";
	std::string font;     // empty: the font found when the tool was built
};

// The frame rate a text asks for; 23.976, 29.97 and 59.94 mean the exact NTSC rates
// (24000/1001, 30000/1001, 60000/1001). None with the reason.
std::optional<double> parseFrameRate(const std::string& text, std::string* error);

// --bpm, which every command that reads beats takes alike.
CLI::Option* defineTempoOption(CLI::App* app, std::optional<float>* bpm);

void defineRenderOptions(CLI::App* app, RenderOptions* options);
void defineSheetOptions(CLI::App* app, SheetOptions* options);

// The whole argument list of each command; an argument left over is an error. None with the
// error (also, with an empty error, when --help was asked for and printed).
std::optional<RenderOptions> parseRenderOptions(std::vector<std::string> args, std::string* error);
std::optional<SheetOptions> parseSheetOptions(std::vector<std::string> args, std::string* error);

// A sheet's cells come from one or two axes or from preset files, never both.
bool checkSheetCellsGiven(const SheetOptions& options, std::string* error);

}  // namespace tools
