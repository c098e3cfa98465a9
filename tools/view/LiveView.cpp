#include "tools/view/LiveView.h"

#include "host/HostGl.h"
#include "tools/audio/PresetMaps.h"
#include "tools/base/FileBeside.h"
#include "tools/base/TempoLimits.h"
#include "tools/base/TextFile.h"
#include "tools/base/Timing.h"
#include "tools/image/PngFile.h"
#include "tools/live/ComplaintLimit.h"
#include "tools/live/FrameRequests.h"
#include "tools/live/OscRequests.h"
#include "tools/live/PresetFolders.h"
#include "tools/params/ParamFiles.h"
#include "tools/session/RenderInstance.h"
#include "tools/view/GpuFrameTimer.h"
#include "tools/view/ListenPanel.h"
#include "tools/view/ParamPanel.h"
#include "tools/view/PictureDraw.h"
#include "tools/view/TapTempo.h"
#include "tools/view/ViewLayout.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace tools::view {
namespace {

// The fraction of a beat the beat light stays lit.
constexpr double kBeatLightShare = 0.2;

using Clock = std::chrono::steady_clock;

double median(std::vector<float> values)
{
	if (values.empty())
		return 0.0;
	std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
	return static_cast<double>(values[values.size() / 2]);
}

class LiveView {
public:
	LiveView(const LiveViewSettings& settings, PluginSession& session, ViewWindow& window,
		std::unique_ptr<RenderInstance> instance, std::vector<float> values, audio::RenderAudio* track,
		LiveInputs& inputs)
		: settings_(settings), session_(session), window_(window), instance_(std::move(instance)),
		  panel_(session.params(), std::move(values)), tempo_(startingBpm(settings.bpm, track)),
		  track_(track), inputs_(inputs), script_(!settings.screenshot.empty()),
		  step_(std::min(1.0 / settings.fps, kLargestPluginStep)),
		  trackSeconds_(track ? static_cast<double>(track->framesFor(settings.fps)) / settings.fps : 0.0),
		  maps_(settings.maps)
	{
		fpsCap_ = static_cast<float>(settings.fps);
		// A tempo on the command line is one set by hand, as a render's --bpm is the tempo sent.
		tempoByHand_ = settings.bpm.has_value();
		checker_ = settings.checker;
		instance_->followBeats([this](double) { return beat_; });
	}

	bool run(std::string* error)
	{
		lastFrame_ = started_ = Clock::now();
		while (!window_.closeAsked()) {
			window_.beginFrame();
			const bool saveAsked = readKeys();
			listenAndObey();
			const Clock::time_point now = Clock::now();
			const double elapsed = std::chrono::duration<double>(now - lastFrame_).count();
			lastFrame_ = now;
			if ((!paused_ || stepOnce_ || script_) && !drawPluginFrame(elapsed, error))
				return false;
			stepOnce_ = false;
			if (saveAsked)
				saveStill();
			drawPicture(*instance_, window_.framebufferSize(), checker_);
			drawPanel();
			window_.endFrame();
			window_.finishReading();
			if (script_ && framesDrawn_ >= settings_.screenshotAfter)
				return writeScreenshot(error);
			window_.swap();
			waitForFrameCap(now);
		}
		return true;
	}

private:
	// Space pauses, the right arrow steps one frame, F toggles full screen, T taps; S asks for a
	// still, which is saved once the frame is drawn. Not while a text field has the keyboard.
	bool readKeys()
	{
		bool saveAsked = false;
		const bool typing = ImGui::GetIO().WantCaptureKeyboard;
		for (const ViewWindow::TimedKey& press : window_.takeKeyPresses()) {
			if (typing)
				continue;
			switch (press.key) {
			case GLFW_KEY_SPACE: setPaused(!paused_); break;
			case GLFW_KEY_RIGHT: stepOnce_ = true; break;
			case GLFW_KEY_F: window_.toggleFullScreen(); break;
			case GLFW_KEY_T: tapAt(press.at); break;
			case GLFW_KEY_S: saveAsked = true; break;
			default: break;
			}
		}
		return saveAsked;
	}

	// A tap made at `tapped` on the steady clock, however long ago the frame got to it: the
	// tempo is measured between such moments, and the bar starts as far back on the view's clock.
	void tapAt(double tapped)
	{
		const double ago = std::max(0.0, settings_.clock() - tapped);
		tempoByHand_ = tempo_.tap(tapped, seconds_ - ago) || tempoByHand_;
	}

	// A script's frames step as the renderer's do; on a desktop the clock follows the wall.
	bool drawPluginFrame(double elapsed, std::string* error)
	{
		seconds_ += script_ ? step_ : std::min(elapsed, kLargestPluginStep);
		const double inTrack = trackTime();
		if (track_)
			track_->driveInto(inTrack, &panel_.values());
		if (inputs_.listener && settings_.listenLevel) {
			const host::ParamDesc& level = session_.params()[*settings_.listenLevel];
			panel_.values()[level.index] = level.min + (level.max - level.min) * inputs_.listener->level();
		}
		beat_ = heardBeat(inTrack);
		if (beat_ && !tempoByHand_)
			tempo_.setBpm(beat_->bpm);
		if (!beat_ || tempoByHand_)
			beat_ = BeatCue{ tempo_.bpm(), tempo_.barPhase(seconds_) };
		timer_.begin();
		const bool drawn = instance_->applyValues(panel_.values(), error) && instance_->drawFrame(error);
		timer_.end();
		framesDrawn_ += drawn ? 1 : 0;
		return drawn;
	}

	// The beat the music gives: the track's, else what the listener hears.
	std::optional<BeatCue> heardBeat(double inTrack) const
	{
		if (track_)
			return track_->beatAt(inTrack);
		return inputs_.listener ? inputs_.listener->beat() : std::nullopt;
	}

	// Where the view is in the track, which plays in a loop: where its sound is when it plays.
	double trackTime() const
	{
		if (!track_)
			return 0.0;
		if (inputs_.player)
			return inputs_.player->position();
		const double length = std::max(trackSeconds_, step_);
		const double at = std::fmod(seconds_ - trackStart_, length);
		return at < 0.0 ? at + length : at;
	}

	void seekTrack(double seconds)
	{
		if (inputs_.player)
			inputs_.player->seek(seconds);
		trackStart_ = seconds_ - seconds;
	}

	void setPaused(bool paused)
	{
		paused_ = paused;
		if (inputs_.player)
			inputs_.player->setPaused(paused);
	}

	// Sound heard and OSC are taken every frame, paused or not, so nothing piles up; the track's
	// sound starts with the first frame.
	void listenAndObey()
	{
		if (inputs_.listener)
			inputs_.listener->update();
		if (inputs_.player)
			inputs_.player->start();
		if (inputs_.osc) {
			std::vector<live::OscRequest> arrived;
			inputs_.osc->poll(
				[&](const live::OscMessage& message) {
					std::string error;
					if (std::optional<live::OscRequest> request = live::readOscRequest(message, session_.params(), &error))
						arrived.push_back(std::move(*request));
					else
						complain(error);
				},
				[this](const std::string& problem) { complain(problem); });
			for (const live::OscRequest& request : live::requestsToObey(std::move(arrived)))
				obey(request);
			if (const std::optional<std::string> leftOut = complaints_.leftOut(wallSeconds())) {
				note_ = *leftOut;
				std::fprintf(stderr, "emberlich view: %s\n", leftOut->c_str());
			}
		}
	}

	void obey(const live::OscRequest& request)
	{
		switch (request.kind) {
		case live::OscRequest::Kind::Param:
			for (const ParamValue& value : request.setting.values)
				panel_.values()[value.index] = value.value;
			break;
		case live::OscRequest::Kind::Bpm:
			tempo_.setBpm(request.bpm);
			tempoByHand_ = true;
			break;
		case live::OscRequest::Kind::Tap:
			tapAt(request.tapped);
			break;
		case live::OscRequest::Kind::Preset:
			loadNamedPreset(request.preset);
			break;
		}
	}

	// A preset asked for over OSC: only from the view's preset folders, its problems told as
	// any other OSC problem is.
	void loadNamedPreset(const std::string& name)
	{
		std::string error;
		const std::optional<std::string> path = live::presetInFolders(settings_.presetFolders, name, &error);
		if (!path || !loadPreset(*path, &error))
			complain("/emberlich/preset: " + error);
	}

	// On the terminal and in the log line, a few a second; how many were left out follows.
	void complain(const std::string& problem)
	{
		if (!complaints_.admit(wallSeconds()))
			return;
		note_ = "OSC " + problem;
		std::fprintf(stderr, "emberlich view: OSC %s (ignored)\n", problem.c_str());
	}

	double wallSeconds() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

	void drawPanel()
	{
		ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
		ImGui::SetNextWindowSize(ImVec2(static_cast<float>(kPanelWidth), ImGui::GetIO().DisplaySize.y));
		ImGui::Begin("emberlich view", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize
			| ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoTitleBar);
		ImGui::PushItemWidth(-110.0f);
		drawStatus();
		drawTransport();
		drawTempo();
		if (inputs_.listener)
			listenPanel_.draw(*inputs_.listener, *inputs_.audio, &note_);
		drawPresetRow();
		ImGui::Separator();
		panel_.draw([this](FFUInt32 index) { return instance_->displayText(index); });
		ImGui::PopItemWidth();
		ImGui::End();
	}

	void drawStatus()
	{
		ImGui::TextUnformatted(session_.path().c_str());
		ImGui::Text("%dx%d, frame %ld, %.1f ms on the GPU", instance_->size().width, instance_->size().height,
			framesDrawn_, static_cast<double>(timer_.latest()));
		const std::vector<float>& times = timer_.history();
		ImGui::PlotLines("##frame times", times.data(), static_cast<int>(times.size()), 0, "GPU ms per frame", 0.0f,
			FLT_MAX, ImVec2(0.0f, 40.0f));
	}

	void drawTransport()
	{
		if (ImGui::Button(paused_ ? "Play (space)" : "Pause (space)"))
			setPaused(!paused_);
		ImGui::SameLine();
		if (ImGui::Button("Step (right)"))
			stepOnce_ = true;
		ImGui::SameLine();
		ImGui::Checkbox("Checker", &checker_);
		ImGui::SliderFloat("fps cap", &fpsCap_, 0.0f, 120.0f, fpsCap_ <= 0.0f ? "none" : "%.0f");
	}

	// The BPM field and tap button, the beat light (following the beat the plugin was sent), and
	// where the track is. A typed or tapped tempo wins over the music's until cleared.
	void drawTempo()
	{
		float bpm = tempo_.bpm();
		if (ImGui::DragFloat("BPM", &bpm, 0.1f, kSlowestBpm, kFastestBpm, "%.1f")) {
			tempo_.setBpm(bpm);
			tempoByHand_ = true;
		}
		// A tap is when the mouse went down on the button, not the frame after.
		ImGui::Button("Tap (T)");
		if (ImGui::IsItemActivated())
			tapAt(window_.lastMousePress());
		ImGui::SameLine();
		const double beats = beat_ ? beat_->barPhase * kBeatsPerBar : 0.0;
		const bool lit = beat_ && beats - std::floor(beats) < kBeatLightShare;
		ImGui::ColorButton("beat", lit ? ImVec4(1.0f, 0.55f, 0.1f, 1.0f) : ImVec4(0.2f, 0.2f, 0.2f, 1.0f),
			ImGuiColorEditFlags_NoTooltip, ImVec2(20.0f, 20.0f));
		if (tempoByHand_ && (track_ || inputs_.listener)) {
			ImGui::SameLine();
			if (ImGui::Button(track_ ? "Clear (follow the track)" : "Clear (follow what is heard)"))
				tempoByHand_ = false;
		}
		if (track_)
			drawTrackPosition();
	}

	void drawTrackPosition()
	{
		float at = static_cast<float>(trackTime());
		const float length = static_cast<float>(inputs_.player ? inputs_.player->length() : trackSeconds_);
		if (ImGui::SliderFloat("track", &at, 0.0f, length, "%.1f s"))
			seekTrack(static_cast<double>(at));
		ImGui::Text("of %.1f s, %.1f bpm%s%s", static_cast<double>(length), beat_ ? static_cast<double>(beat_->bpm) : 0.0,
			track_->drivesLevel() ? "" : ", level by hand", inputs_.player ? "" : ", silent");
	}

	void drawPresetRow()
	{
		std::string error;
		ImGui::InputText("##preset", presetPath_, sizeof presetPath_);
		ImGui::SameLine();
		if (ImGui::Button("Save")) {
			const bool saved =
				writePreset(presetPath_, session_.params(), panel_.values(), &error, audio::presetMapTexts(maps_));
			note_ = saved ? std::string("saved ") + presetPath_ : error;
		}
		ImGui::SameLine();
		if (ImGui::Button("Load") && !loadPreset(presetPath_, &error))
			note_ = error;
		if (ImGui::Button("Save still (S)"))
			saveStill();
		ImGui::SameLine();
		ImGui::TextUnformatted(note_.c_str());
	}

	// Its values and its maps, joined with the command line's, or nothing of it at all.
	bool loadPreset(const std::string& path, std::string* error)
	{
		const std::optional<std::vector<ParamSetting>> settings = readPreset(path, session_.params(), error);
		const std::optional<std::vector<audio::ParamMapText>> presetMaps =
			settings ? audio::readPresetMaps(path, error) : std::nullopt;
		if (!presetMaps)
			return false;
		std::vector<audio::ParamMapText> maps = audio::joinMaps(*presetMaps, settings_.givenMaps);
		const bool mapsFit = track_ ? track_->replaceMaps(session_.params(), maps, error)
									: audio::resolveParamMaps(session_.params(), maps, audio::AudioBand::Bass, error).has_value();
		if (!mapsFit)
			return false;
		maps_ = std::move(maps);
		for (const ParamSetting& setting : *settings) {
			for (const ParamValue& value : setting.values)
				panel_.values()[value.index] = value.value;
		}
		note_ = "loaded " + path;
		return true;
	}

	// The preview at its own size, and its settings beside it.
	void saveStill()
	{
		std::string error;
		char stem[64];
		std::snprintf(stem, sizeof stem, "emberlich_view_%03d", stillsSaved_ + 1);
		const std::vector<std::uint8_t> pixels = instance_->target().readPixels();
		const RgbaImage still = straightFromGlFrame(pixels, instance_->size().width, instance_->size().height);
		if (!writeWithPreset(std::string(stem) + ".png", still, std::string(stem) + ".json", &error)) {
			note_ = error;
			return;
		}
		++stillsSaved_;
		note_ = std::string("saved ") + stem + ".png and .json";
	}

	bool writeScreenshot(std::string* error)
	{
		// Beside it, what the last frame was sent, so a script can check what OSC or a listen
		// session did.
		const RgbaImage shot = window_.readBack();
		if (!writeWithPreset(settings_.screenshot, shot, presetBesideScreenshot(settings_.screenshot), error))
			return false;
		const double wall = wallSeconds();
		std::printf("wrote %s: %dx%d window, %ld frames at %dx%d, %.0f ms per frame, %.1f ms on the GPU (median)\n",
			settings_.screenshot.c_str(), shot.width, shot.height, framesDrawn_, instance_->size().width,
			instance_->size().height, wall * 1000.0 / static_cast<double>(framesDrawn_), median(timer_.history()));
		if (beat_)
			std::printf("the last frame's beat: %.2f bpm\n", static_cast<double>(beat_->bpm));
		if (const live::LiveListener* listener = inputs_.listener.get()) {
			std::printf("heard %.1f s: %.2f bpm (confidence %.2f, %ld beats), Audio Level %.3f\n",
				listener->tempo().heardSeconds(), listener->tempo().bpm(), listener->tempo().confidence(),
				listener->tempo().beatsHeard(), static_cast<double>(listener->level()));
		}
		return true;
	}

	// A picture and the settings that drew it appear together or not at all.
	bool writeWithPreset(const std::string& picturePath, const RgbaImage& picture, const std::string& presetPath,
		std::string* error) const
	{
		FileBeside pictureFile(picturePath, "png");
		FileBeside presetFile(presetPath, "json");
		return writePngBeside(pictureFile, picture, error)
			&& writeTextBeside(presetFile,
				presetText(session_.params(), panel_.values(), audio::presetMapTexts(maps_)), error)
			&& publishTogether({ &pictureFile, &presetFile }, error);
	}

	// A script's frames go as fast as they are drawn, unless it listens to the world, whose
	// sound and messages come in real time. The wait reads the window's events, so keys pressed
	// in it are timed as they come.
	void waitForFrameCap(Clock::time_point frameStart) const
	{
		const bool realTime = inputs_.listener || inputs_.player || inputs_.osc;
		if ((script_ && !realTime) || fpsCap_ <= 0.0f)
			return;
		const double passed = std::chrono::duration<double>(Clock::now() - frameStart).count();
		window_.waitReading(1.0 / static_cast<double>(fpsCap_) - passed);
	}

	const LiveViewSettings& settings_;
	PluginSession& session_;
	ViewWindow& window_;
	std::unique_ptr<RenderInstance> instance_;
	ParamPanel panel_;
	TapTempo tempo_;
	GpuFrameTimer timer_;
	audio::RenderAudio* track_;
	LiveInputs& inputs_;
	ListenPanel listenPanel_;
	const bool script_;
	const double step_;          // a script's fixed step
	const double trackSeconds_;  // the track's length, rounded to whole frames
	std::vector<audio::ParamMapText> maps_;  // in effect, saved with the settings

	// What the user changes while watching, beside the parameters themselves.
	bool paused_ = false;
	bool stepOnce_ = false;
	bool checker_ = false;
	float fpsCap_ = 0.0f;
	char presetPath_[256] = "emberlich_view.json";
	std::string note_;  // the log line: the last save, load or OSC problem
	live::ComplaintLimit complaints_;  // OSC problems shown
	bool tempoByHand_ = false;  // typed, tapped or given on the command line, over the music's
	int stillsSaved_ = 0;

	double seconds_ = 0.0;  // the view's clock: what the beat and the track follow
	double trackStart_ = 0.0;  // where on that clock the silent track last started
	long framesDrawn_ = 0;
	std::optional<BeatCue> beat_;
	Clock::time_point started_;
	Clock::time_point lastFrame_;
};

}  // namespace

ImageSize defaultWindowSize(ImageSize preview)
{
	const double scale = std::min({ kLargestDefaultScale, double(kLargestDefaultPicture.width) / preview.width,
		double(kLargestDefaultPicture.height) / preview.height });
	return { kPanelWidth + static_cast<int>(std::lround(preview.width * scale)),
		std::max(kLowestDefaultWindow, static_cast<int>(std::lround(preview.height * scale))) };
}

bool namesPng(const std::string& path)
{
	const std::string png = ".png";
	if (path.size() <= png.size() || path[path.size() - png.size() - 1] == '/')
		return false;
	return std::equal(png.begin(), png.end(), path.end() - static_cast<long>(png.size()),
		[](char want, char given) { return want == std::tolower(static_cast<unsigned char>(given)); });
}

std::string presetBesideScreenshot(const std::string& screenshot)
{
	return (namesPng(screenshot) ? screenshot.substr(0, screenshot.size() - 4) : screenshot) + ".json";
}

float startingBpm(std::optional<float> given, const audio::RenderAudio* track)
{
	if (given)
		return *given;
	const std::optional<BeatCue> trackBeat = track ? track->beatAt(0.0) : std::nullopt;
	return trackBeat ? trackBeat->bpm : kDefaultBpm;
}

bool runLiveView(const LiveViewSettings& settings, PluginSession& session, ViewWindow& window,
	std::vector<float> values, audio::RenderAudio* track, LiveInputs& inputs, std::string* error)
{
	// A script's frames step as the renderer's do; on a desktop the plugin keeps its own clock.
	const bool script = !settings.screenshot.empty();
	session.useCurrentGl(script ? std::optional<double>(std::min(1.0 / settings.fps, kLargestPluginStep)) : std::nullopt);
	std::unique_ptr<RenderInstance> instance =
		RenderInstance::create(session, settings.preview, {}, FrameTiming{ settings.fps, std::nullopt }, error);
	if (!instance)
		return false;
	LiveView view(settings, session, window, std::move(instance), std::move(values), track, inputs);
	return view.run(error);
}

}  // namespace tools::view
