// `emberlich view`: a small host with a window. The plugin draws through plugMain into a host
// framebuffer at the preview size, exactly as `emberlich render` drives it, and the window shows
// that picture scaled beside a panel of the plugin's parameters.

#include "tools/base/Numbers.h"
#include "tools/cli/Commands.h"
#include "tools/params/BuildSchedule.h"
#include "tools/cli/CommandLine.h"
#include "tools/params/ParamFiles.h"
#include "tools/params/ParamSchedule.h"
#include "tools/session/PluginLocation.h"
#include "tools/session/PluginSession.h"
#include "tools/image/PngFile.h"
#include "tools/session/RenderInstance.h"
#include "tools/cli/CommandOptions.h"
#include "tools/audio/RenderAudio.h"
#include "tools/view/GpuFrameTimer.h"
#include "tools/view/ParamPanel.h"
#include "tools/view/TapTempo.h"
#include "tools/view/ViewLayout.h"
#include "tools/view/ViewWindow.h"

#include "host/HostGl.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace tools {
namespace {

// A frame of this size takes well under 100 ms on llvmpipe with two cores.
constexpr ImageSize kDefaultPreview{ 160, 90 };
constexpr float kDefaultBpm = 120.0f;
constexpr long kMaxScreenshotFrames = 100000;
constexpr long kDefaultScreenshotFrames = 10;
// The fraction of a beat the beat light stays lit.
constexpr double kBeatLightShare = 0.2;
constexpr int kCheckerSide = 16;

struct ViewOptions {
	std::string plugin;
	ImageSize preview = kDefaultPreview;
	std::optional<ImageSize> window;  // none: the panel beside twice the preview, at most 1280x720
	std::string preset;
	std::vector<std::string> sets;
	std::optional<float> bpm;  // none: the track's tempo, or kDefaultBpm without a track
	double fps = kDefaultFps;  // a script's fixed step is 1/fps; on a desktop, the cap to start with
	audio::AudioOptions audio;
	std::string screenshot;
	std::optional<long> after;  // only with --screenshot; none: kDefaultScreenshotFrames
	bool checker = false;
	std::string paramLog;  // hidden: each parameter as the panel holds it and as the plugin reports it
};

std::optional<std::string> anyText(const std::string& text, std::string*)
{
	return text;
}

std::optional<float> tempo(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value <= 1.0 || *value >= 1000.0) {
		*error = "'" + text + "' must be a number above 1 and below 1000";
		return std::nullopt;
	}
	return static_cast<float>(*value);
}

std::optional<long> frameCount(const std::string& text, std::string* error)
{
	const std::optional<long> count = parseCount(text, 1, kMaxScreenshotFrames);
	if (!count)
		*error = "'" + text + "' must be a whole number from 1 to " + std::to_string(kMaxScreenshotFrames);
	return count;
}

void defineViewOptions(CLI::App* app, ViewOptions* options)
{
	prepareCommandLine(app);
	options->plugin = defaultPluginPath();
	addParsedOption<std::string>(app, "--plugin", &options->plugin, anyText,
		"an FFGL source plugin (default: lib/emberlich/Emberlich.so beside the tool's bin/, or the build tree's)")->type_name("PATH");
	addParsedOption<ImageSize>(app, "--size", &options->preview, parseImageSize,
		"the size the plugin draws at, scaled to the window (default 160x90)")->type_name("WxH");
	addParsedOption<ImageSize>(app, "--window", &options->window, parseImageSize,
		"the window's size (default: the panel beside the picture, enlarged up to\n"
		"four times and at most 920x720)")->type_name("WxH");
	addParsedOption<std::string>(app, "--preset", &options->preset, anyText,
		"settings to start from, a preset file as `emberlich render` reads")->type_name("FILE");
	app->add_option("--set", options->sets, "a parameter to start at, as for `emberlich render`; repeatable")
		->type_name("NAME=VALUE")
		->allow_extra_args(false);
	addParsedOption<float>(app, "--bpm", &options->bpm, tempo, "the tempo to start at (default: the track's, or 120)")->type_name("B");
	addParsedOption<double>(app, "--fps", &options->fps, parseFrameRate,
		"with --screenshot, the plugin steps 1/R per frame as `emberlich render` does;\n"
		"otherwise the frame-rate cap to start with (default 30)")->type_name("R");
	addParsedOption<std::string>(app, "--audio", &options->audio.file, anyText,
		"a track whose analysis plays in real time, as `emberlich render --audio`\n"
		"reads it: its loudness drives Audio Level and its beats the tempo")->type_name("FILE");
	app->add_flag("--checker", options->checker, "start with a checkerboard behind transparent output");
	addParsedOption<std::string>(app, "--screenshot", &options->screenshot, anyText,
		"draw --after frames, write the whole window as a PNG and exit")->type_name("FILE");
	addParsedOption<long>(app, "--after", &options->after, frameCount,
		"with --screenshot, the frames drawn before it (default 10)")->type_name("N");
	addParsedOption<std::string>(app, "--param-log", &options->paramLog, anyText, "")->group("");
}

// For tests: what the panel shows beside what reached the plugin, a line per parameter, and
// last the tempo the BPM field shows beside the one sent with the beat.
bool writeParamLog(const std::string& path, const std::vector<host::ParamDesc>& params, const std::vector<float>& shown,
	const std::vector<float>& reported, float fieldBpm, float sentBpm, std::string* error)
{
	std::FILE* file = std::fopen(path.c_str(), "w");
	if (!file) {
		*error = "cannot write " + path;
		return false;
	}
	for (const host::ParamDesc& desc : params) {
		std::fprintf(file, "%s\t%s\t%s\n", desc.name.c_str(), shortNumber(shown[desc.index]).c_str(),
			shortNumber(reported[desc.index]).c_str());
	}
	std::fprintf(file, "Tempo\t%.1f\t%.1f\n", static_cast<double>(fieldBpm), static_cast<double>(sentBpm));
	return std::fclose(file) == 0;
}

int fail(int code, const std::string& message)
{
	std::fprintf(stderr, "emberlich view: %s\n", message.c_str());
	return code;
}

ImageSize defaultWindow(ImageSize preview)
{
	const double scale = std::min({ 4.0, 920.0 / preview.width, 720.0 / preview.height });
	return { view::kPanelWidth + static_cast<int>(std::lround(preview.width * scale)),
		std::max(480, static_cast<int>(std::lround(preview.height * scale))) };
}

// A key pressed since the last look, unless ImGui has the keyboard (a text field).
class KeyPresses {
public:
	explicit KeyPresses(GLFWwindow* window) : window_(window) {}
	bool pressed(int key)
	{
		const bool down = glfwGetKey(window_, key) == GLFW_PRESS;
		bool& was = down_[key];
		const bool fresh = down && !was;
		was = down;
		return fresh && !ImGui::GetIO().WantCaptureKeyboard;
	}

private:
	GLFWwindow* window_;
	bool down_[GLFW_KEY_LAST + 1] = {};
};

// The plugin's frame, already premultiplied, drawn without ImGui's straight-alpha blend.
void premultipliedBlend(const ImDrawList*, const ImDrawCmd*)
{
	glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void drawPicture(const RenderInstance& instance, ImageSize window, bool checker)
{
	const view::PictureRect rect = view::pictureRect(window, instance.size());
	ImDrawList* list = ImGui::GetBackgroundDrawList();
	const ImVec2 topLeft(static_cast<float>(rect.x), static_cast<float>(rect.y));
	const ImVec2 bottomRight(static_cast<float>(rect.x + rect.width), static_cast<float>(rect.y + rect.height));
	if (checker) {
		list->AddRectFilled(topLeft, bottomRight, IM_COL32(204, 204, 204, 255));
		for (int y = 0; y < rect.height; y += kCheckerSide) {
			for (int x = (y / kCheckerSide) % 2 == 0 ? kCheckerSide : 0; x < rect.width; x += 2 * kCheckerSide) {
				list->AddRectFilled(ImVec2(topLeft.x + static_cast<float>(x), topLeft.y + static_cast<float>(y)),
					ImVec2(std::min(bottomRight.x, topLeft.x + static_cast<float>(x + kCheckerSide)),
						std::min(bottomRight.y, topLeft.y + static_cast<float>(y + kCheckerSide))),
					IM_COL32(153, 153, 153, 255));
			}
		}
	}
	list->AddCallback(premultipliedBlend, nullptr);
	// GL rows run bottom-up, so the texture is shown flipped.
	const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(instance.target().texture()));
	list->AddImage(texture, topLeft, bottomRight, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
	list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// What the user changes while watching, beside the parameters themselves.
struct ViewState {
	bool paused = false;
	bool stepOnce = false;
	bool checker = false;
	float fpsCap;
	char presetPath[256] = "emberlich_view.json";
	std::string note;  // the last save or load, shown in the panel
	int stillsSaved = 0;
};

double median(std::vector<float> values)
{
	if (values.empty())
		return 0.0;
	std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
	return static_cast<double>(values[values.size() / 2]);
}

void saveStill(RenderInstance& instance, const PluginSession& session, const std::vector<float>& values, ViewState* state)
{
	std::string error;
	char stem[64];
	std::snprintf(stem, sizeof stem, "emberlich_view_%03d", state->stillsSaved + 1);
	const std::vector<std::uint8_t> pixels = instance.target().readPixels();
	const RgbaImage still = straightFromGlFrame(pixels, instance.size().width, instance.size().height);
	if (!writePng(std::string(stem) + ".png", still, &error)
		|| !writePreset(std::string(stem) + ".json", session.params(), values, &error)) {
		state->note = error;
		return;
	}
	++state->stillsSaved;
	state->note = std::string("saved ") + stem + ".png and .json";
}

void loadPresetInto(const std::string& path, const PluginSession& session, view::ParamPanel* panel, ViewState* state)
{
	std::string error;
	const std::optional<std::vector<ParamSetting>> settings = readPreset(path, session.params(), &error);
	if (!settings) {
		state->note = error;
		return;
	}
	for (const ParamSetting& setting : *settings) {
		for (const ParamValue& value : setting.values)
			panel->values()[value.index] = value.value;
	}
	state->note = "loaded " + path;
}

}  // namespace

int runView(std::vector<std::string> args)
{
	std::string error;
	ViewOptions options;
	CLI::App app("", "emberlich view");
	defineViewOptions(&app, &options);
	switch (parseCommandLine(&app, std::move(args), &error)) {
	case CommandLineResult::ShownHelp: return kExitOk;
	case CommandLineResult::Wrong: return fail(kExitUsage, error + " (see emberlich view --help)");
	case CommandLineResult::Run: break;
	}
	if (options.after && options.screenshot.empty())
		return fail(kExitUsage, "--after counts the frames before a screenshot: give --screenshot FILE too");
	const bool script = !options.screenshot.empty();
	const double step = std::min(1.0 / options.fps, kLargestPluginStep);

	std::optional<audio::RenderAudio> track;
	if (!options.audio.file.empty()) {
		track = audio::RenderAudio::prepare(options.audio, std::nullopt, &error);
		if (!track)
			return fail(kExitUsage, error);
	}
	// The window goes last: the plugin lets go of its GL objects while the context is still there.
	std::unique_ptr<view::ViewWindow> window;
	const std::unique_ptr<PluginSession> session = PluginSession::open(options.plugin, &error);
	if (!session)
		return fail(kExitFailed, error);
	const std::optional<ParamSchedule> schedule =
		buildSchedule(session->params(), { options.preset, options.sets, "" }, 0.0, &error);
	if (!schedule)
		return fail(kExitUsage, error);
	if (track)
		track->attach(session->params(), [&schedule](FFUInt32 index) { return schedule->setByUser(index); });
	std::vector<float> startValues;
	schedule->valuesAt(0.0, &startValues);

	window = view::ViewWindow::open("emberlich view - " + session->path(),
		options.window.value_or(defaultWindow(options.preview)), !script, &error);
	if (!window)
		return fail(kExitFailed, error);
	// A script's frames step as the renderer's do; on a desktop the plugin keeps its own clock.
	session->useCurrentGl(script ? std::optional<double>(step) : std::nullopt);
	std::unique_ptr<RenderInstance> instance =
		RenderInstance::create(*session, options.preview, {}, FrameTiming{ options.fps, std::nullopt }, &error);
	if (!instance)
		return fail(kExitFailed, error);

	view::ParamPanel panel(session->params(), startValues);
	// The BPM field starts at the tempo the beat light follows: the track's when one plays.
	const std::optional<BeatCue> trackBeat = track ? track->beatAt(0.0) : std::nullopt;
	view::TapTempo tempo(options.bpm.value_or(trackBeat ? trackBeat->bpm : kDefaultBpm));
	view::GpuFrameTimer timer;
	KeyPresses keys(window->handle());
	ViewState state;
	state.fpsCap = static_cast<float>(options.fps);
	state.checker = options.checker;
	double seconds = 0.0;  // the view's clock: what the beat and the track follow
	long framesDrawn = 0;
	const double trackSeconds = track ? static_cast<double>(track->framesFor(options.fps)) / options.fps : 0.0;
	std::optional<BeatCue> beat;
	instance->followBeats([&beat](double) { return beat; });

	using Clock = std::chrono::steady_clock;
	Clock::time_point lastFrame = Clock::now();
	const Clock::time_point started = lastFrame;
	while (!window->closeAsked()) {
		window->beginFrame();
		if (keys.pressed(GLFW_KEY_SPACE))
			state.paused = !state.paused;
		if (keys.pressed(GLFW_KEY_RIGHT))
			state.stepOnce = true;
		if (keys.pressed(GLFW_KEY_F))
			window->toggleFullScreen();
		const bool saveAsked = keys.pressed(GLFW_KEY_S);

		const Clock::time_point now = Clock::now();
		const double elapsed = std::chrono::duration<double>(now - lastFrame).count();
		lastFrame = now;
		const bool advance = !state.paused || state.stepOnce || script;
		state.stepOnce = false;
		if (advance) {
			seconds += script ? step : std::min(elapsed, kLargestPluginStep);
			const double inTrack = track ? std::fmod(seconds, std::max(trackSeconds, step)) : 0.0;
			if (track)
				track->levelInto(inTrack, &panel.values());
			beat = track ? track->beatAt(inTrack) : std::nullopt;
			if (!beat)
				beat = BeatCue{ tempo.bpm(), tempo.barPhase(seconds) };
			timer.begin();
			const bool drawn = instance->applyValues(panel.values(), &error) && instance->drawFrame(&error);
			timer.end();
			if (!drawn)
				return fail(kExitFailed, error);
			++framesDrawn;
		}
		if (saveAsked)
			saveStill(*instance, *session, panel.values(), &state);

		const ImageSize size = window->framebufferSize();
		drawPicture(*instance, size, state.checker);
		ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
		ImGui::SetNextWindowSize(ImVec2(static_cast<float>(view::kPanelWidth), static_cast<float>(size.height)));
		ImGui::Begin("emberlich view", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize
			| ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoTitleBar);
		ImGui::PushItemWidth(-110.0f);
		ImGui::TextUnformatted(session->path().c_str());
		ImGui::Text("%dx%d, frame %ld, %.1f ms on the GPU", instance->size().width, instance->size().height, framesDrawn,
			static_cast<double>(timer.latest()));
		const std::vector<float>& times = timer.history();
		ImGui::PlotLines("##frame times", times.data(), static_cast<int>(times.size()), 0, "GPU ms per frame", 0.0f,
			FLT_MAX, ImVec2(0.0f, 40.0f));
		if (ImGui::Button(state.paused ? "Play (space)" : "Pause (space)"))
			state.paused = !state.paused;
		ImGui::SameLine();
		if (ImGui::Button("Step (right)"))
			state.stepOnce = true;
		ImGui::SameLine();
		ImGui::Checkbox("Checker", &state.checker);
		ImGui::SliderFloat("fps cap", &state.fpsCap, 0.0f, 120.0f, state.fpsCap <= 0.0f ? "none" : "%.0f");

		float bpm = tempo.bpm();
		if (ImGui::DragFloat("BPM", &bpm, 0.1f, 20.0f, 300.0f, "%.1f"))
			tempo.setBpm(bpm);
		if (ImGui::Button("Tap"))
			tempo.tap(seconds);
		ImGui::SameLine();
		// The light follows the beat the plugin was sent, the track's when one plays.
		const double beatPhase = beat ? beat->barPhase * 4.0 - std::floor(beat->barPhase * 4.0) : 1.0;
		const bool lit = beatPhase < kBeatLightShare;
		ImGui::ColorButton("beat", lit ? ImVec4(1.0f, 0.55f, 0.1f, 1.0f) : ImVec4(0.2f, 0.2f, 0.2f, 1.0f),
			ImGuiColorEditFlags_NoTooltip, ImVec2(20.0f, 20.0f));
		if (track) {
			ImGui::SameLine();
			ImGui::Text("audio %.1f s of %.1f s, %.1f bpm%s", std::fmod(seconds, std::max(trackSeconds, step)),
				trackSeconds, beat ? static_cast<double>(beat->bpm) : 0.0, track->drivesLevel() ? "" : ", level by hand");
		}

		ImGui::InputText("##preset", state.presetPath, sizeof state.presetPath);
		ImGui::SameLine();
		if (ImGui::Button("Save")) {
			state.note = writePreset(state.presetPath, session->params(), panel.values(), &error)
				? std::string("saved ") + state.presetPath : error;
		}
		ImGui::SameLine();
		if (ImGui::Button("Load"))
			loadPresetInto(state.presetPath, *session, &panel, &state);
		if (ImGui::Button("Save still (S)"))
			saveStill(*instance, *session, panel.values(), &state);
		ImGui::SameLine();
		ImGui::TextUnformatted(state.note.c_str());
		ImGui::Separator();
		panel.draw([&instance](FFUInt32 index) { return instance->displayText(index); });
		ImGui::PopItemWidth();
		ImGui::End();
		window->endFrame();

		if (script && framesDrawn >= options.after.value_or(kDefaultScreenshotFrames)) {
			if (!options.paramLog.empty()
				&& !writeParamLog(options.paramLog, session->params(), panel.values(), instance->reportedValues(),
					tempo.bpm(), beat ? beat->bpm : 0.0f, &error))
				return fail(kExitFailed, error);
			const RgbaImage shot = window->readBack();
			if (!writePng(options.screenshot, shot, &error))
				return fail(kExitFailed, error);
			const double wall = std::chrono::duration<double>(Clock::now() - started).count();
			std::printf("wrote %s: %dx%d window, %ld frames at %dx%d, %.0f ms per frame, %.1f ms on the GPU (median)\n",
				options.screenshot.c_str(), shot.width, shot.height, framesDrawn, instance->size().width,
				instance->size().height, wall * 1000.0 / static_cast<double>(framesDrawn), median(timer.history()));
			return kExitOk;
		}
		window->swap();
		if (!script && state.fpsCap > 0.0f) {
			const Clock::time_point due = now + std::chrono::duration_cast<Clock::duration>(
				std::chrono::duration<double>(1.0 / static_cast<double>(state.fpsCap)));
			std::this_thread::sleep_until(due);
		}
	}
	return kExitOk;
}

}  // namespace tools
