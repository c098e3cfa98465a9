#pragma once
// The live view's loop: each frame takes what the live inputs brought (sound heard, the track's
// sound played, OSC messages), steps the clock, sends Audio Level and the beat (the track's or
// what is heard, unless a tempo was typed or tapped), draws the plugin into its host framebuffer
// at the preview size and shows it scaled beside a panel of the parameters, tempo, presets and
// stills. With a screenshot it draws a set number of frames at the renderer's fixed step, writes
// the window and the parameters beside it, and ends.

#include "tools/audio/RenderAudio.h"
#include "tools/base/ImageSize.h"
#include "tools/base/SteadyClock.h"
#include "tools/live/LiveListener.h"
#include "tools/live/OscServer.h"
#include "tools/live/SdlAudio.h"
#include "tools/live/TrackPlayer.h"
#include "tools/session/PluginSession.h"
#include "tools/view/ViewWindow.h"

#include <optional>
#include <string>
#include <vector>

namespace tools::view {

constexpr float kDefaultBpm = 120.0f;

struct LiveViewSettings {
	ImageSize preview;
	double fps = 30.0;         // a script's fixed step is 1/fps; on a desktop, the cap to start with
	std::optional<float> bpm;  // set by hand, over the music, until cleared; none: startingBpm's choice
	bool checker = false;
	std::string screenshot;    // empty: run until the window closes
	long screenshotAfter = 0;  // frames drawn before the screenshot
	// The parameter a live input's loudness drives (Audio Level); none when the user set it.
	std::optional<FFUInt32> listenLevel;
	// Where /emberlich/preset looks for a preset by name; nowhere else.
	std::vector<std::string> presetFolders;
	// The steady clock taps are timed on, the window's and the OSC server's too.
	SteadyClock clock = steadySeconds;
	// The track's maps: those in effect at the start (the starting preset's joined with the
	// command line's), and the command line's alone, which join every preset loaded later.
	std::vector<audio::ParamMapText> maps;
	std::vector<audio::ParamMapText> givenMaps;
};

// What the view hears and obeys besides its window, each null when not asked for. SDL's audio
// outlives the devices opened on it.
struct LiveInputs {
	std::unique_ptr<live::SdlAudio> audio;
	std::unique_ptr<live::LiveListener> listener;  // --listen
	std::unique_ptr<live::TrackPlayer> player;     // --audio's sound
	std::unique_ptr<live::OscServer> osc;          // --osc
};

// The window's size when none is given: the panel beside the preview enlarged up to four times
// to fit 920x720 (ViewLayout's limits), so at most 1280x720, and at least 480 high.
ImageSize defaultWindowSize(ImageSize preview);

// The tempo the BPM field starts at: the one given, else the track's at its start (what the
// beat light follows), else kDefaultBpm.
float startingBpm(std::optional<float> given, const audio::RenderAudio* track);

// A name ending in .png (in any case) with a name before it.
bool namesPng(const std::string& path);

// FILE.png's settings go in FILE.json; any other name gets .json added.
std::string presetBesideScreenshot(const std::string& screenshot);

// Runs the view in `window` (its context current) until it closes, or until the screenshot (and
// the preset beside it) is written. `values` are the parameters to start from; a preset loaded
// while it runs replaces the maps of `track`. False with an error.
bool runLiveView(const LiveViewSettings& settings, PluginSession& session, ViewWindow& window,
	std::vector<float> values, audio::RenderAudio* track, LiveInputs& inputs, std::string* error);

}  // namespace tools::view
