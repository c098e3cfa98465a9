#pragma once
// The command line of `emberlich render`, as a table of option rows: what can be judged from
// the text alone is judged as it is read, without touching the plugin.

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

// A clip's length when nothing gives one: --frames, --duration or a track.
constexpr double kDefaultClipSeconds = 10.0;

// "FIRST:LAST", whole numbers with FIRST at most LAST; none with the reason.
std::optional<FrameSpan> parseFrameSpan(const std::string& text, std::string* error);

struct RenderOptions {
	FrameOptions frame;
	ImageSize size{ 1280, 720 };
	long frames = 1;
	bool framesGiven = false;  // --frames was given: it wins over the track's length
	std::string output = "emberlich.png";
	std::string preset;      // JSON settings applied before --set; empty: none
	std::string keys;        // JSON keyframes applied over everything else; empty: none
	std::string savePreset;  // where to write the render's settings; empty: nowhere
	audio::AudioOptions audio;
	bool loop = false;                // the last frame flows into the first
	std::optional<double> loopBlend;  // seconds of the loop's crossfade; none: the default
	std::optional<FrameSpan> range;   // only these frames of the clip are written; none: all
	// A section in seconds: the frames from --start on for --duration, with the track's sound of
	// those times. None of either: from the clip's start, or to its end.
	std::optional<double> start;
	std::optional<double> duration;
	bool countFrames = false;         // print the clip's frame count and stop
};

// Seconds into a clip, 0 up to a day; none with the reason.
std::optional<double> parseClipSeconds(const std::string& text, std::string* error);
// Seconds above 0, up to a day; none with the reason.
std::optional<double> parseSectionSeconds(const std::string& text, std::string* error);

// Render's table: its own rows, with the frame, settings and audio rows spliced in.
OptionRows renderRows(RenderOptions* options);
// What `emberlich render --help` says under the options.
std::string renderFooter();

// The arguments after "render", read through the tool's one entry (parseToolCommandLine) as
// the tool reads them; an argument left over is an error. None with the error (empty when
// --help was asked for and printed).
std::optional<RenderOptions> parseRenderOptions(std::vector<std::string> args, std::string* error);

}  // namespace tools
