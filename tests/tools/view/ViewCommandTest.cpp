// `emberlich view`: the built tool opening its window on an X server of its own (Xvfb), drawing
// the real plugin on Mesa, and writing the whole window with --screenshot.

#include "RenderToolRun.h"
#include "XvfbServer.h"

#include "tools/output/VideoPipe.h"
#include "tools/view/LiveView.h"
#include "tools/view/TapTempo.h"
#include "tools/view/ViewLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const testing::Environment* const gServer = useXvfbServer();

constexpr tools::ImageSize kPreview{ 160, 90 };
// The picture shown at its own size: the panel beside exactly the preview's width.
constexpr tools::ImageSize kWindow{ tools::view::kPanelWidth + kPreview.width, 240 };

std::string sizeText(tools::ImageSize size)
{
	return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::vector<std::string> viewArgs(const std::string& shot, long frames, const std::vector<std::string>& extra)
{
	std::vector<std::string> args = { "view", "--size", sizeText(kPreview), "--window", sizeText(kWindow),
		"--screenshot", shot, "--after", std::to_string(frames) };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

tools::RgbaImage crop(const tools::RgbaImage& image, int x, int y, int width, int height)
{
	tools::RgbaImage part(width, height);
	for (int row = 0; row < height; ++row) {
		for (int column = 0; column < width; ++column) {
			for (int channel = 0; channel < 4; ++channel)
				part.at(column, row)[channel] = image.at(x + column, y + row)[channel];
		}
	}
	return part;
}

// Pixels with some colour: the fire's coverage, or the panel's text and widgets.
double litShare(const tools::RgbaImage& image)
{
	long lit = 0;
	for (int y = 0; y < image.height; ++y) {
		for (int x = 0; x < image.width; ++x) {
			const std::uint8_t* pixel = image.at(x, y);
			if (pixel[0] > 48 || pixel[1] > 48 || pixel[2] > 48)
				++lit;
		}
	}
	return static_cast<double>(lit) / (static_cast<double>(image.width) * image.height);
}

TEST(ViewCommand, ScreenshotIsTheWholeWindowWithFireAndPanel)
{
	const std::string folder = scratchFolder("view-shot");
	const ToolRun run = runTool(viewArgs("shot.png", 6, {}), folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	const tools::RgbaImage shot = loadPng(folder + "/shot.png");
	ASSERT_EQ(shot.width, kWindow.width);
	ASSERT_EQ(shot.height, kWindow.height);

	const tools::view::PictureRect rect = tools::view::pictureRect(kWindow, kPreview);
	EXPECT_GT(litShare(crop(shot, rect.x, rect.y, rect.width, rect.height)), 0.2) << "fire in the picture";
	EXPECT_GT(litShare(crop(shot, 0, 0, tools::view::kPanelWidth, shot.height)), 0.05) << "widgets in the panel";
}

// The view and the renderer share the host code: frame N at the same step and tempo is the same
// picture, shown here at its own size over black. Transparent output too: the view must lay each
// frame over a fresh black, not over the frames before it.
TEST(ViewCommand, FramesMatchTheRenderer)
{
	for (const char* background : { "Black", "Transparent" }) {
		SCOPED_TRACE(background);
		const std::string folder = scratchFolder(std::string("view-same-") + background);
		const std::string setBackground = std::string("Background=") + background;
		constexpr int kFrames = 5;
		const ToolRun view
			= runTool(viewArgs("shot.png", kFrames, { "--set", setBackground, "--set", "Turn=20" }), folder);
		ASSERT_EQ(view.exitCode, 0) << view.err;
		const ToolRun render = runTool({ "render", "--size", sizeText(kPreview), "--warmup", "0", "--frames",
			std::to_string(kFrames), "--bpm", "120", "--quiet", "--set", setBackground, "--set", "Turn=20", "-o",
			"frame_%02d.png" }, folder);
		ASSERT_EQ(render.exitCode, 0) << render.err;

		const tools::RgbaImage shot = loadPng(folder + "/shot.png");
		const tools::RgbaImage rendered = loadPng(folder + "/frame_0" + std::to_string(kFrames - 1) + ".png");
		const tools::view::PictureRect rect = tools::view::pictureRect(kWindow, kPreview);
		ASSERT_EQ(rect.width, kPreview.width);
		ASSERT_EQ(rect.height, kPreview.height);
		const tools::RgbaImage shown = crop(shot, rect.x, rect.y, rect.width, rect.height);
		long channels = 0;
		long off = 0;
		for (int y = 0; y < shown.height; ++y) {
			for (int x = 0; x < shown.width; ++x) {
				// The PNG holds straight alpha; over black that is colour times alpha.
				const int alpha = rendered.at(x, y)[3];
				for (int channel = 0; channel < 3; ++channel) {
					++channels;
					const int overBlack = (rendered.at(x, y)[channel] * alpha + 127) / 255;
					if (std::abs(shown.at(x, y)[channel] - overBlack) > 2)
						++off;
				}
			}
		}
		EXPECT_LE(off * 100, channels) << off << " of " << channels << " channels differ by more than 2 levels";
		EXPECT_GT(litShare(shown), 0.2) << "a picture with fire, not two empty ones";
	}
}

// Taps set the tempo from their mean interval and start the bar; a long pause starts over.
TEST(TapTempo, TapsSetTempoAndStartTheBar)
{
	struct Case {
		const char* name;
		std::vector<double> taps;
		float wantBpm;
		double at;
		float wantBarPhase;
	};
	const std::vector<Case> cases = {
		{ "one tap keeps the tempo", { 3.0 }, 120.0f, 3.5, 0.25f },
		{ "steady half seconds", { 1.0, 1.5, 2.0, 2.5 }, 120.0f, 2.5, 0.0f },
		{ "mean of uneven taps", { 0.0, 0.4, 1.2 }, 100.0f, 1.8, 0.25f },
		{ "a pause forgets earlier taps", { 0.0, 0.25, 5.0, 5.6 }, 100.0f, 6.2, 0.25f },
	};
	for (const Case& c : cases) {
		tools::view::TapTempo tempo(120.0f);
		for (const double tap : c.taps)
			tempo.tap(tap, tap);
		EXPECT_NEAR(tempo.bpm(), c.wantBpm, 1e-3f) << c.name;
		EXPECT_NEAR(tempo.barPhase(c.at), c.wantBarPhase, 1e-4f) << c.name;
	}
	// Taps are timed on the wall clock; the bar starts where each falls on the view's own clock,
	// which runs slower when frames are slow.
	tools::view::TapTempo tempo(120.0f);
	tempo.tap(500.0, 7.0);
	tempo.tap(500.5, 7.2);
	EXPECT_NEAR(tempo.bpm(), 120.0f, 1e-3f);
	EXPECT_NEAR(tempo.barPhase(7.2), 0.0f, 1e-4f);
	EXPECT_NEAR(tempo.barPhase(7.7), 0.25f, 1e-4f);
}

// The screenshot is always a PNG: any other name is a command-line refusal, before any window.
TEST(ViewCommand, ScreenshotNamesAPng)
{
	struct Case {
		const char* name;
		int wantExit;
	};
	const Case cases[] = {
		{ "v.jpg", 2 },
		{ "shot", 2 },
		{ "shot.png.txt", 2 },
		{ ".png", 2 },
		{ "sub/.png", 2 },
		{ "SHOT.PNG", 0 },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("view-shot-name");
		std::filesystem::create_directories(folder + "/sub");
		const ToolRun run = runTool(viewArgs(c.name, 1, {}), folder);
		EXPECT_EQ(run.exitCode, c.wantExit) << c.name << ": " << run.err;
		if (c.wantExit == 2) {
			EXPECT_NE(run.err.find(".png"), std::string::npos) << c.name << ": " << run.err;
			EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
			EXPECT_EQ(filesIn(folder), std::vector<std::string>{ "sub" }) << c.name << " wrote something";
		}
	}
	EXPECT_EQ(tools::view::presetBesideScreenshot("SHOT.PNG"), "SHOT.json");
}

// The window made when none is given, and what --help says of it: the panel beside the picture
// enlarged up to four times to fit 920x720, so never more than 1280x720, and at least 480 high.
TEST(ViewCommand, DefaultWindowKeepsToWhatTheHelpSays)
{
	struct Case {
		tools::ImageSize preview;
		tools::ImageSize want;
	};
	const Case cases[] = {
		{ { 320, 180 }, { 1280, 518 } },
		{ { 160, 90 }, { 1000, 480 } },
		{ { 90, 160 }, { 720, 640 } },
		{ { 1000, 100 }, { 1280, 480 } },
		{ { 100, 1000 }, { 432, 720 } },
		{ { 16384, 16384 }, { 1080, 720 } },
	};
	for (const Case& c : cases) {
		const tools::ImageSize made = tools::view::defaultWindowSize(c.preview);
		EXPECT_EQ(made.width, c.want.width) << sizeText(c.preview);
		EXPECT_EQ(made.height, c.want.height) << sizeText(c.preview);
	}
	const ToolRun help = runTool({ "view", "--help" }, scratchFolder("view-help"));
	ASSERT_EQ(help.exitCode, 0) << help.err;
	std::string flat = help.out;
	for (std::size_t at = flat.find('\n'); at != std::string::npos; at = flat.find('\n', at)) {
		const std::size_t next = flat.find_first_not_of(' ', at + 1);
		flat.replace(at, (next == std::string::npos ? flat.size() : next) - at, " ");
	}
	EXPECT_NE(flat.find("enlarged up to 4 times to fit 920x720: at most 1280x720, at least 480 high"), std::string::npos)
		<< help.out;
}

TEST(ViewCommand, FailuresExitWithOneLine)
{
	struct Case {
		const char* name;
		const char* variable;  // set to `value` for this run only; null: none
		const char* value;
		std::vector<std::string> extra;
		int wantExit;
		const char* wantText;
	};
	const std::vector<Case> cases = {
		{ "no display", "DISPLAY", ":9999", {}, 1, "no display" },
		// Mesa then offers nothing above 3.3.
		{ "no 4.1 context", "MESA_GL_VERSION_OVERRIDE", "3.3", {}, 1, "no OpenGL 4.1 core context" },
		{ "plugin refuses", nullptr, nullptr, { "--plugin", REFUSING_PLUGIN_PATH }, 1, "refused to instantiate" },
		{ "plugin missing", nullptr, nullptr, { "--plugin", "/nonexistent/Plugin.so" }, 1, "cannot load plugin" },
		{ "unknown parameter", nullptr, nullptr, { "--set", "Nope=1" }, 2, "Nope" },
		{ "preset folders without OSC", nullptr, nullptr, { "--preset-dir", "/tmp" }, 2, "--osc" },
	};
	const std::string folder = scratchFolder("view-errors");
	for (const Case& c : cases) {
		const char* before = c.variable ? std::getenv(c.variable) : nullptr;
		const std::string kept = before ? before : "";
		if (c.variable)
			setenv(c.variable, c.value, 1);
		const ToolRun run = runTool(viewArgs("shot.png", 1, c.extra), folder);
		if (c.variable && before)
			setenv(c.variable, kept.c_str(), 1);
		else if (c.variable)
			unsetenv(c.variable);
		EXPECT_EQ(run.exitCode, c.wantExit) << c.name << ": " << run.err;
		EXPECT_NE(run.err.find(c.wantText), std::string::npos) << c.name << ": " << run.err;
		EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
		EXPECT_TRUE(filesIn(folder).empty()) << c.name << " left a screenshot";
	}
}

}  // namespace

namespace {

// --after counts frames before a screenshot; without one the interactive window would open and
// run until killed, so the command line is refused before any window.
TEST(ViewCommand, AfterWithoutScreenshotIsRefused)
{
	const std::string folder = scratchFolder("view-after");
	const ToolRun run = runTool({ "view", "--after", "5" }, folder);
	EXPECT_EQ(run.exitCode, 2) << run.err;
	EXPECT_NE(run.err.find("--screenshot"), std::string::npos) << run.err;
	EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// With a track, the BPM field starts at the tempo the beat light follows, not the 120 it starts
// at without one; a tempo given wins over both.
TEST(ViewCommand, BpmFieldStartsAtTheTracksTempo)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("view-track-tempo");
	// A kick every 0.48 s: 125 bpm.
	const std::string make = "ffmpeg -v error -f lavfi -i "
		"\"aevalsrc='0.8*exp(-30*mod(t,0.48))*sin(2*PI*55*mod(t,0.48))':s=22050:d=10\" '" + folder + "/track.wav'";
	ASSERT_EQ(std::system(make.c_str()), 0) << make;
	tools::audio::AudioOptions options;
	options.file = folder + "/track.wav";
	std::string error;
	const std::optional<tools::audio::RenderAudio> track = tools::audio::RenderAudio::prepare(options, std::nullopt, &error);
	ASSERT_TRUE(track) << error;
	EXPECT_NEAR(tools::view::startingBpm(std::nullopt, &*track), 125.0f, 1.5f) << "the track's tempo";
	EXPECT_FLOAT_EQ(tools::view::startingBpm(std::nullopt, &*track), track->beatAt(0.0)->bpm) << "what the light follows";
	EXPECT_FLOAT_EQ(tools::view::startingBpm(std::nullopt, nullptr), 120.0f);
	EXPECT_FLOAT_EQ(tools::view::startingBpm(98.0f, &*track), 98.0f);
}

}  // namespace

namespace {

// The view reads its track with a render's options and treats --bpm as a render does: a tempo on
// the command line is set by hand, so the track's beats do not overwrite it, and the track's
// maps drive their parameters. What the last frame was sent is printed and written beside the
// screenshot.
TEST(ViewCommand, TrackOptionsActAsInARender)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("view-track-options");
	// A kick every 0.48 s: 125 bpm.
	const std::string make = "ffmpeg -v error -f lavfi -i "
		"\"aevalsrc='0.8*exp(-30*mod(t,0.48))*sin(2*PI*55*mod(t,0.48))':s=22050:d=10\" '" + folder + "/track.wav'";
	ASSERT_EQ(std::system(make.c_str()), 0) << make;
	struct Case {
		const char* name;
		std::vector<std::string> extra;
		double wantBpm;
		double slack;
		const char* param = nullptr;  // a parameter a map drives; null: none
		double wantParam = 0.0;
	};
	const Case cases[] = {
		{ "the track's tempo", {}, 125.0, 1.5 },
		{ "--bpm is set by hand, over the track's", { "--bpm", "97" }, 97.0, 0.01 },
		{ "--bpm-range takes the track at half time", { "--bpm-range", "50:80" }, 62.5, 1.0 },
		{ "a beat map drives its parameter", { "--beat-map", "Glow=1.5..1.5" }, 125.0, 1.5, "Glow", 1.5 },
		{ "a preset's beat map drives its parameter", { "--preset", "mapped.json" }, 125.0, 1.5, "Glow", 1.7 },
		{ "a beat map given replaces the preset's", { "--preset", "mapped.json", "--beat-map", "Glow=0.3..0.3" }, 125.0,
			1.5, "Glow", 0.3 },
	};
	std::ofstream(folder + "/mapped.json") << R"({"Shape": "Head", "--beat-map": ["Glow=1.7..1.7"]})";
	for (const Case& c : cases) {
		std::vector<std::string> extra = { "--audio", "track.wav", "--mute", "--size", "64x36" };
		extra.insert(extra.end(), c.extra.begin(), c.extra.end());
		const ToolRun run = runTool(viewArgs("shot.png", 3, extra), folder);
		ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
		double bpm = 0.0;
		const std::size_t line = run.out.find("the last frame's beat: ");
		ASSERT_NE(line, std::string::npos) << c.name << ": " << run.out;
		ASSERT_EQ(std::sscanf(run.out.c_str() + line, "the last frame's beat: %lf bpm", &bpm), 1) << c.name;
		EXPECT_NEAR(bpm, c.wantBpm, c.slack) << c.name;
		if (c.param) {
			std::ifstream file(folder + "/shot.json");
			const nlohmann::json sent = nlohmann::json::parse(file, nullptr, false);
			EXPECT_NEAR(sent.value(c.param, -1.0), c.wantParam, 1e-4) << c.name;
		}
	}
}

}  // namespace
