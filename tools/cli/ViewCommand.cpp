// `emberlich view`: a small host with a window. The plugin draws through plugMain into a host
// framebuffer at the preview size, exactly as `emberlich render` drives it, and the window shows
// that picture scaled beside a panel of the plugin's parameters (view/LiveView).

#include "tools/audio/PresetMaps.h"
#include "tools/base/Numbers.h"
#include "tools/base/QuotedInput.h"
#include "tools/cli/AudioOptions.h"
#include "tools/cli/Command.h"
#include "tools/cli/SharedOptions.h"
#include "tools/params/BuildSchedule.h"
#include "tools/params/ParamSettings.h"
#include "tools/session/PluginLocation.h"
#include "tools/view/LiveView.h"
#include "tools/view/ViewLayout.h"

#include <cstdio>

namespace tools {
namespace {

// A frame of this size takes well under 100 ms on llvmpipe with two cores.
constexpr ImageSize kDefaultPreview{ 160, 90 };
constexpr long kMaxScreenshotFrames = 100000;
constexpr long kDefaultScreenshotFrames = 10;
constexpr char kLoopback[] = "127.0.0.1";

std::optional<int> oscPort(const std::string& text, std::string* error)
{
	const std::optional<long> port = parseCount(text, 1, 65535);
	if (!port)
		*error = "'" + text + "' must be a UDP port from 1 to 65535";
	return port ? std::optional<int>(static_cast<int>(*port)) : std::nullopt;
}

std::optional<long> screenshotFrames(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 1, kMaxScreenshotFrames);
	if (!count)
		*error = "'" + text + "' must be a whole number from 1 to " + std::to_string(kMaxScreenshotFrames);
	return count;
}

// The screenshot is always a PNG, so its name says so.
std::optional<std::string> pngName(const std::string& text, std::string* error)
{
	if (!view::namesPng(text)) {
		*error = "'" + quotedInput(text) + "' must name a .png file: the screenshot is always a PNG";
		return std::nullopt;
	}
	return text;
}

// What defaultWindowSize does, from the limits it keeps to.
std::string windowHelp()
{
	const ImageSize picture = view::kLargestDefaultPicture;
	return "the " + std::to_string(view::kPanelWidth) + "-pixel panel\nbeside the picture, enlarged up to "
		+ numberText(view::kLargestDefaultScale) + " times to fit " + sizeText(picture) + ": at most\n"
		+ sizeText({ view::kPanelWidth + picture.width, picture.height }) + ", at least "
		+ std::to_string(view::kLowestDefaultWindow) + " high";
}

class ViewCommand : public Command {
public:
	explicit ViewCommand(CLI::App* app)
	{
		settings_.preview = kDefaultPreview;
		addRows(app, joinRows({ pictureRows(), settingRows(), audioRows(), oscRows(), screenshotRows() }));
	}

	int run() override
	{
		if (listDevices_)
			return listCaptureDevices();
		settings_.screenshotAfter = after_.value_or(kDefaultScreenshotFrames);
		if (settings_.presetFolders.empty() && !installedPresetsFolder().empty())
			settings_.presetFolders = { installedPresetsFolder() };
		std::string error;
		// The preset's maps join the command line's before the track is read, as a render's do;
		// the command line's join every preset loaded later too.
		settings_.givenMaps = audio_.maps;
		audio_.maps = *orFail(audio::mapsWithPreset(preset_, audio_.maps, &error), kExitUsage, error);
		settings_.maps = audio_.maps;
		std::optional<audio::RenderAudio> track = prepareTrack();
		// The window goes last: the plugin lets go of its GL objects while the context is still there.
		std::unique_ptr<view::ViewWindow> window;
		const std::unique_ptr<PluginSession> session =
			orFail(PluginSession::open(plugin_, &error), kExitFailed, error);
		std::vector<float> values = startValues(*session, track ? &*track : nullptr);
		view::LiveInputs inputs = openLiveInputs();
		window = orFail(view::ViewWindow::open("emberlich view - " + session->path(),
							window_.value_or(view::defaultWindowSize(settings_.preview)),
							settings_.screenshot.empty(), settings_.clock, &error),
			kExitFailed, error);
		if (!view::runLiveView(settings_, *session, *window, std::move(values), track ? &*track : nullptr, inputs, &error))
			fail(kExitFailed, error);
		return kExitOk;
	}

private:
	OptionRows pictureRows()
	{
		return {
			sizeRow("--size", &settings_.preview, "the size the plugin draws at, scaled to the window"),
			sizeRow("--window", &window_, "the window's size",
				windowHelp()),
			flagRow("--checker", "output", &settings_.checker, "start with a checkerboard behind transparent output"),
		};
	}

	OptionRows settingRows()
	{
		OptionRow fps = fpsRow(&settings_.fps,
			"with --screenshot, the plugin steps 1/R per frame as `emberlich render` does;\n"
			"otherwise the frame-rate cap to start with (default " + numberText(settings_.fps) + ")");
		fps.group = "settings";
		return {
			pluginRow(&plugin_),
			presetRow(&preset_, "settings to start from, and with --audio its maps, a preset file as\n"
								"`emberlich render` reads"),
			setRow(&sets_, "a parameter to start at, as for `emberlich render`; repeatable"),
			bpmRow(&settings_.bpm,
				"set by hand, as in the BPM field: it\n"
				"replaces the track's tempo or the one heard until Clear (default: the\n"
				"track's, or "
					+ numberText(view::kDefaultBpm) + ")"),
			fps,
		};
	}

	// A track as a render reads it, or a live input; either drives Audio Level, so the level
	// rows need neither.
	OptionRows audioRows()
	{
		OptionRow listen = valueRow("--listen", "[DEVICE]", "audio",
			"listen to a capture device (SDL's default, or DEVICE as --list-devices\n"
			"names it or its number there): its loudness drives Audio Level and aubio's\n"
			"real-time tracker the beat");
		listen.read = readInto<std::string>(&device_, anyText);
		listen.raise = [this] { listening_ = true; };
		listen.valueOptional = true;
		listen.excludes = { { "--audio", "" } };
		OptionRow mute = flagRow("--mute", "audio", &mute_, "with --audio, the track's analysis plays without its sound");
		mute.needs = audio::needsTrack();
		return joinRows({
			{ audio::trackRow(&audio_.file,
				"a track that plays, its sound through the default output in step with its\n"
				"analysis (read as `emberlich render --audio` reads it, with the options\n"
				"below): its loudness drives Audio Level and its beats the tempo; space\n"
				"pauses, the track slider seeks"),
				mute, listen,
				flagRow("--list-devices", "audio", &listDevices_, "print the capture devices --listen can take, and exit") },
			audio::levelRows(&audio_, {}),
			audio::gridRows(&audio_, audio::needsTrack()),
			audio::mapRows(&audio_, audio::needsTrack()),
		});
	}

	OptionRows oscRows()
	{
		const std::vector<Relation> needsOsc = { { "--osc", "" } };
		OptionRow osc = valueRow("--osc", "PORT", "osc",
			"listen for OSC on UDP PORT: /emberlich/param/<Name> with a value,\n"
			"/emberlich/bpm f, /emberlich/tap, /emberlich/preset s");
		osc.read = readInto<int>(&oscPort_, oscPort);
		OptionRow folders = valueRow("--preset-dir", "DIR", "osc",
			"a folder /emberlich/preset loads presets from, by name (NAME or\n"
			"NAME.json, no path); repeatable, looked in in order (default: the\n"
			"installed presets, share/emberlich/presets). A preset loaded brings its\n"
			"maps, joined with --audio-map and --beat-map");
		folders.read = appendInto<std::string>(&settings_.presetFolders, anyText);
		folders.repeats = true;
		folders.needs = needsOsc;
		OptionRow host = valueRow("--osc-host", "ADDR", "osc",
			"the address --osc binds (default " + oscHost_ + ", this computer only)");
		host.read = readInto<std::string>(&oscHost_, anyText);
		host.needs = needsOsc;
		return { osc, folders, host };
	}

	OptionRows screenshotRows()
	{
		OptionRow screenshot = valueRow("--screenshot", "FILE", "screenshot",
			"draw --after frames, write the whole window as a PNG, the parameters of\n"
			"its last frame as a preset beside it (FILE.json), and exit");
		screenshot.read = readInto<std::string>(&settings_.screenshot, pngName);
		OptionRow after = valueRow("--after", "N", "screenshot",
			"with --screenshot, the frames drawn before it (default " + std::to_string(kDefaultScreenshotFrames) + ")");
		after.read = readInto<long>(&after_, screenshotFrames);
		after.needs = { { "--screenshot", "counts the frames before a screenshot: give --screenshot FILE too" } };
		return { screenshot, after };
	}

	std::optional<audio::RenderAudio> prepareTrack() const
	{
		if (audio_.file.empty())
			return std::nullopt;
		std::string error;
		// Every band, so a preset loaded later may map any of them.
		audio::ReadingExtras everyBand;
		everyBand.everyBand = true;
		std::optional<audio::RenderAudio> track =
			orFail(audio::RenderAudio::prepare(audio_, std::nullopt, &error, everyBand), kExitUsage, error);
		if (const std::optional<std::string> warning = track->soundWarning())
			std::fprintf(stderr, "emberlich view: warning: %s\n", warning->c_str());
		return track;
	}

	int listCaptureDevices() const
	{
		std::string error;
		const std::unique_ptr<live::SdlAudio> audio = orFail(live::SdlAudio::start(&error), kExitFailed, error);
		const std::vector<std::string> devices = audio->captureDevices();
		std::printf("capture devices (SDL's %s driver):\n", audio->driver().c_str());
		for (std::size_t i = 0; i < devices.size(); ++i)
			std::printf("  %zu: %s\n", i, devices[i].c_str());
		if (devices.empty())
			std::printf("  none\n");
		if (const std::optional<std::string> fallback = audio->defaultCaptureDevice())
			std::printf("default: %s\n", fallback->c_str());
		return kExitOk;
	}

	// A device asked for that cannot be opened ends the command; the track's sound, which was
	// not asked for by name, only says why it stays silent.
	view::LiveInputs openLiveInputs() const
	{
		view::LiveInputs inputs;
		std::string error;
		const bool listening = listening_;
		const bool playing = !audio_.file.empty() && !mute_;
		if (listening || playing) {
			inputs.audio = live::SdlAudio::start(&error);
			if (!inputs.audio && listening)
				fail(kExitFailed, "--listen: " + error);
		}
		if (listening) {
			inputs.listener = orFail(live::LiveListener::open(*inputs.audio, device_, audio_.band, audio_.gain, &error),
				kExitFailed, error);
		}
		if (playing && inputs.audio)
			inputs.player = live::TrackPlayer::open(*inputs.audio, audio_.file, &error);
		if (playing && !inputs.player)
			std::fprintf(stderr, "emberlich view: %s; the track plays silent\n", error.c_str());
		if (oscPort_) {
			inputs.osc = orFail(live::OscServer::open(oscHost_, *oscPort_, &error, settings_.clock), kExitFailed, error);
			std::printf("listening for OSC on UDP %s\n", inputs.osc->address().c_str());
			std::fflush(stdout);
		}
		return inputs;
	}

	// The preset's and --set's values, as a render's first frame has them; the track or the
	// live input drives Audio Level unless --set names it.
	std::vector<float> startValues(const PluginSession& session, audio::RenderAudio* track)
	{
		std::string error;
		const ParamSchedule schedule =
			*orFail(buildSchedule(session.params(), { preset_, sets_, "" }, 0.0, &error), kExitUsage, error);
		std::vector<std::string> notes;
		if (!track && !audio::resolveParamMaps(session.params(), audio_.maps, audio_.band, &error))
			fail(kExitUsage, error);
		if (track
			&& !track->attachForRender(session.params(),
				[&schedule](FFUInt32 index) { return schedule.setByUser(index); }, settings_.fps, &notes, &error))
			fail(kExitUsage, error);
		for (const std::string& text : notes)
			std::fprintf(stderr, "emberlich view: note: %s\n", text.c_str());
		const host::ParamDesc* level = findParam(session.params(), audio::kAudioLevelName);
		if (level && !schedule.setByUser(level->index))
			settings_.listenLevel = level->index;
		std::vector<float> values;
		schedule.valuesAt(0.0, &values);
		return values;
	}

	std::string plugin_;
	std::string preset_;
	std::vector<std::string> sets_;
	std::optional<ImageSize> window_;  // none: view::defaultWindowSize
	audio::AudioOptions audio_;
	std::optional<long> after_;        // only with --screenshot
	bool mute_ = false;
	bool listening_ = false;           // --listen, with or without a device
	std::string device_;               // empty: SDL's default
	bool listDevices_ = false;
	std::optional<int> oscPort_;
	std::string oscHost_ = kLoopback;
	view::LiveViewSettings settings_;
};

}  // namespace

std::unique_ptr<Command> defineView(CLI::App* app)
{
	return std::make_unique<ViewCommand>(app);
}

}  // namespace tools
