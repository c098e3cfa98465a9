// `emberlich view`: a small host with a window. The plugin draws through plugMain into a host
// framebuffer at the preview size, exactly as `emberlich render` drives it, and the window shows
// that picture scaled beside a panel of the plugin's parameters (view/LiveView).

#include "tools/base/Numbers.h"
#include "tools/cli/Command.h"
#include "tools/cli/SharedOptions.h"
#include "tools/params/BuildSchedule.h"
#include "tools/view/LiveView.h"

namespace tools {
namespace {

// A frame of this size takes well under 100 ms on llvmpipe with two cores.
constexpr ImageSize kDefaultPreview{ 160, 90 };
constexpr long kMaxScreenshotFrames = 100000;
constexpr long kDefaultScreenshotFrames = 10;

std::optional<long> screenshotFrames(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 1, kMaxScreenshotFrames);
	if (!count)
		*error = "'" + text + "' must be a whole number from 1 to " + std::to_string(kMaxScreenshotFrames);
	return count;
}

class ViewCommand : public Command {
public:
	explicit ViewCommand(CLI::App* app)
	{
		prepareCommandLine(app);
		settings_.preview = kDefaultPreview;
		addPluginOption(app, &plugin_);
		addSizeOption(app, "--size", &settings_.preview,
			"the size the plugin draws at, scaled to the window (default 160x90)");
		addSizeOption(app, "--window", &window_,
			"the window's size (default: the panel beside the picture, enlarged up to\n"
			"four times and at most 920x720)");
		addPresetOption(app, &preset_, "settings to start from, a preset file as `emberlich render` reads");
		addSetOption(app, &sets_, "a parameter to start at, as for `emberlich render`; repeatable");
		addTempoOption(app, &settings_.bpm, "the tempo to start at (default: the track's, or 120)");
		addFpsOption(app, &settings_.fps,
			"with --screenshot, the plugin steps 1/R per frame as `emberlich render` does;\n"
			"otherwise the frame-rate cap to start with (default 30)");
		addParsedOption<std::string>(app, "--audio", &audio_.file, fileName,
			"a track whose analysis plays in real time, as `emberlich render --audio`\n"
			"reads it: its loudness drives Audio Level and its beats the tempo")
			->type_name("FILE");
		app->add_flag("--checker", settings_.checker, "start with a checkerboard behind transparent output");
		addParsedOption<std::string>(app, "--screenshot", &settings_.screenshot, fileName,
			"draw --after frames, write the whole window as a PNG and exit")
			->type_name("FILE");
		addParsedOption<long>(app, "--after", &after_, screenshotFrames,
			"with --screenshot, the frames drawn before it (default 10)")
			->type_name("N");
	}

	int run() override
	{
		if (after_ && settings_.screenshot.empty())
			fail(kExitUsage, "--after counts the frames before a screenshot: give --screenshot FILE too");
		settings_.screenshotAfter = after_.value_or(kDefaultScreenshotFrames);
		std::string error;
		std::optional<audio::RenderAudio> track = prepareTrack();
		// The window goes last: the plugin lets go of its GL objects while the context is still there.
		std::unique_ptr<view::ViewWindow> window;
		const std::unique_ptr<PluginSession> session =
			orFail(PluginSession::open(plugin_, &error), kExitFailed, error);
		std::vector<float> values = startValues(*session, track ? &*track : nullptr);
		window = orFail(view::ViewWindow::open("emberlich view - " + session->path(),
							window_.value_or(view::defaultWindowSize(settings_.preview)),
							settings_.screenshot.empty(), &error),
			kExitFailed, error);
		if (!view::runLiveView(settings_, *session, *window, std::move(values), track ? &*track : nullptr, &error))
			fail(kExitFailed, error);
		return kExitOk;
	}

private:
	std::optional<audio::RenderAudio> prepareTrack() const
	{
		if (audio_.file.empty())
			return std::nullopt;
		std::string error;
		return orFail(audio::RenderAudio::prepare(audio_, std::nullopt, &error), kExitUsage, error);
	}

	// The preset's and --set's values, as a render's first frame has them; the track drives
	// Audio Level unless --set names it.
	std::vector<float> startValues(const PluginSession& session, audio::RenderAudio* track) const
	{
		std::string error;
		const ParamSchedule schedule =
			*orFail(buildSchedule(session.params(), { preset_, sets_, "" }, 0.0, &error), kExitUsage, error);
		if (track) {
			track->attach(session.params(), [&schedule](FFUInt32 index) { return schedule.setByUser(index); });
		}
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
	view::LiveViewSettings settings_;
};

}  // namespace

std::unique_ptr<Command> defineView(CLI::App* app)
{
	return std::make_unique<ViewCommand>(app);
}

}  // namespace tools
