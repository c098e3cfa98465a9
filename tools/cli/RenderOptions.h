#pragma once
// The command line of `emberlich render`, parsed without touching the plugin: what can be judged
// from the text alone is judged here.

#include "tools/cli/AudioOptions.h"
#include "tools/cli/SharedOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// Frames first to last of a clip, both included, counted from 0.
struct FrameSpan {
	long first = 0;
	long last = 0;
};

// "FIRST:LAST", whole numbers with FIRST at most LAST; none with the reason.
std::optional<FrameSpan> parseFrameSpan(const std::string& text, std::string* error);

struct RenderOptions {
	FrameOptions frame;
	ImageSize size{ 1280, 720 };
	long frames = 1;
	std::string output = "emberlich.png";
	std::string preset;      // JSON settings applied before --set; empty: none
	std::string keys;        // JSON keyframes applied over everything else; empty: none
	std::string savePreset;  // where to write the render's settings; empty: nowhere
	audio::AudioOptions audio;
	bool loop = false;                // the last frame flows into the first
	std::optional<double> loopBlend;  // seconds of the loop's crossfade; none: the default
	std::optional<FrameSpan> range;   // only these frames of the clip are written; none: all
	bool countFrames = false;         // print the clip's frame count and stop
};

void defineRenderOptions(CLI::App* app, RenderOptions* options);

// The whole argument list after "render", for tests; an argument left over is an error. None
// with the error (also, with an empty error, when --help was asked for and printed).
std::optional<RenderOptions> parseRenderOptions(std::vector<std::string> args, std::string* error);

}  // namespace tools
