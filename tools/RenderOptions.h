#pragma once
// The command lines of `emberlich render` and `emberlich sheet`, parsed without touching the
// plugin: what can be judged from the text alone is judged here.

#include "tools/ToolOptions.h"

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

struct RenderOptions {
	FrameOptions frame;
	ImageSize size{ 1280, 720 };
	long frames = 1;
	std::string output = "emberlich.png";
};

struct SheetOptions {
	FrameOptions frame;
	ImageSize cell{ 256, 144 };
	std::string columns;  // axis texts, e.g. "Palette" or "Turn=-90:90:5"; empty when not given
	std::string rows;
	std::string output = "emberlich_sheet.png";
	std::string font;     // empty: the font found when the tool was built
};

// Consumes the shared options from `args`. False with an error text.
bool takeFrameOptions(std::vector<std::string>* args, FrameOptions* options, std::string* error);

// The whole argument list of each command; an argument left over is an error.
std::optional<RenderOptions> parseRenderOptions(std::vector<std::string> args, std::string* error);
std::optional<SheetOptions> parseSheetOptions(std::vector<std::string> args, std::string* error);

}  // namespace tools
