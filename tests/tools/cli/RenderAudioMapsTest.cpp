// `emberlich render --audio` with --audio-map and --beat-map, through the built tool and the real
// plugin: a mapped parameter brightens the loud part of a track far more than Audio Level alone,
// a beat map peaks on the beat frames, each map reads its own band, a map wins over --set, ramps
// and keys, and every map that cannot be followed is refused before anything is written.

#include "AudioFixture.h"
#include "PlannedValues.h"
#include "RenderToolRun.h"
#include "tools/audio/ParamMaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tools::audio::AudioBand;
using tools::audio::MapDriver;

// One parameter's values over the render `args` (from "render" on) describes, as it sends them.
std::vector<float> plannedColumn(std::vector<std::string> args, const std::string& folder, const std::string& name)
{
	args.erase(args.begin());
	const Series series = plannedValues(args, folder);
	EXPECT_EQ(series.count(name), 1u) << "no parameter " << name;
	return series.count(name) ? series.at(name) : std::vector<float>();
}

// Mean of R, G and B over the picture, 0 to 1.
double meanBrightness(const tools::RgbaImage& image)
{
	double sum = 0.0;
	for (std::size_t at = 0; at < image.pixels.size(); at += 4)
		sum += image.pixels[at] + image.pixels[at + 1] + image.pixels[at + 2];
	return sum / (3.0 * 255.0 * static_cast<double>(image.pixels.size() / 4));
}

std::vector<double> sequenceBrightness(const std::string& folder, const char* pattern)
{
	std::vector<double> brightness;
	for (int frame = 0;; ++frame) {
		char name[64];
		std::snprintf(name, sizeof name, pattern, frame);
		if (!std::ifstream(folder + "/" + name))
			return brightness;
		brightness.push_back(meanBrightness(loadPng(folder + "/" + name)));
	}
}

double meanOf(const std::vector<double>& values, std::size_t from, std::size_t to)
{
	double sum = 0.0;
	for (std::size_t at = from; at < to; ++at)
		sum += values[at];
	return sum / static_cast<double>(to - from);
}

// A second and a half of silence, then a second and a half of tone and clicks: frames 0 to 14
// at 10 fps are silent, 15 on loud.
std::string writeHalvesTrack(const std::string& folder)
{
	audiofixture::ClickTrack track;
	track.silence = 1.5;
	track.loud = 1.5;
	const std::string path = folder + "/halves.wav";
	audiofixture::writeWav(path, audiofixture::clickTrack(track));
	return path;
}

std::vector<std::string> mapRenderArgs(const std::string& track, const std::vector<std::string>& extra)
{
	std::vector<std::string> args = { "render", "--size", "96x54", "--fps", "10", "--warmup", "2", "--quiet", "--audio",
		track, "--set", "Background=Black" };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

// The loud half against the silent half, each without the frames around the change, where the
// release still carries the level: with Intensity mapped from 0.5 to 2 the fire is at least half
// as bright again; with Audio Level alone it barely changes (printed for the record).
TEST(RenderAudioMaps, AnIntensityMapBrightensTheLoudHalf)
{
	const std::string folder = scratchFolder("maps-halves");
	const std::string track = writeHalvesTrack(folder);
	struct Case {
		const char* name;
		std::vector<std::string> extra;
		double atLeast;  // loud over silent
	};
	const Case cases[] = {
		{ "Audio Level alone", {}, 0.0 },
		{ "Intensity=0.5..2", { "--audio-map", "Intensity=0.5..2" }, 1.5 },
	};
	for (const Case& c : cases) {
		std::vector<std::string> extra = c.extra;
		const std::string pattern = std::string(c.extra.empty() ? "plain" : "mapped") + "_%02d.png";
		extra.insert(extra.end(), { "-o", pattern });
		const ToolRun run = runTool(mapRenderArgs(track, extra), folder);
		ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
		const std::vector<double> brightness = sequenceBrightness(folder, pattern.c_str());
		ASSERT_EQ(brightness.size(), 30u) << c.name;
		const double silent = meanOf(brightness, 2, 14);
		const double loud = meanOf(brightness, 16, 30);
		const double ratio = loud / silent;
		std::printf("%s: silent half %.4f, loud half %.4f, loud/silent %.2f\n", c.name, silent, loud, ratio);
		RecordProperty(c.extra.empty() ? "ratioWithoutMap" : "ratioWithMap", std::to_string(ratio));
		EXPECT_GE(ratio, c.atLeast) << c.name;
	}
}

// Kicks every half second, on a frame's own time at 20 fps (frame 20, 30, ...) or a quarter
// frame later (still frame 20 nearest) or three quarters later (frame 21 nearest): Glow is at B
// on the frame nearest each beat and falls on every frame after it until the next; the picture
// is brightest on those frames. Warm-up frames and the first few, where the grid may be fitted
// a few milliseconds either side of a frame's middle, prove nothing.
TEST(RenderAudioMaps, ABeatMapPeaksOnTheBeatFrames)
{
	const std::string folder = scratchFolder("maps-beats");
	struct Case {
		double silence;
		int firstBeatFrame;
	};
	const Case cases[] = { { 1.0, 20 }, { 1.0125, 20 }, { 1.0375, 21 } };
	for (const Case& c : cases) {
		audiofixture::ClickTrack clicks;
		clicks.silence = c.silence;
		clicks.loud = 5.0;  // enough beats for a grid
		const std::string name = "kicks-" + std::to_string(static_cast<int>(std::lround(c.silence * 10000))) + ".wav";
		audiofixture::writeWav(folder + "/" + name, audiofixture::clickTrack(clicks));
		const std::vector<std::string> args = { "render", "--size", "96x54", "--fps", "20", "--warmup", "0", "--quiet",
			"--audio", name, "--set", "Background=Black", "--set", "Audio Level=0", "--set", "Beat Pulse=0", "--beat-map",
			"Glow=0..2", "-o", "f_%03d.png" };
		const ToolRun run = runTool(args, folder);
		ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
		const std::vector<float> glow = plannedColumn(args, folder, "Glow");
		const std::vector<double> light = sequenceBrightness(folder, "f_%03d.png");
		ASSERT_EQ(glow.size(), light.size()) << name;
		ASSERT_GE(glow.size(), 120u) << name;
		for (std::size_t frame = 10; frame < glow.size(); ++frame) {
			const bool onBeat = (static_cast<int>(frame) - c.firstBeatFrame) % 10 == 0;
			if (onBeat) {
				EXPECT_NEAR(glow[frame], 2.0f, 1e-4f) << name << ", beat frame " << frame;
				EXPECT_GT(light[frame], light[frame - 1] * 1.1) << name << ", beat frame " << frame;
				if (frame + 1 < light.size()) {
					EXPECT_GT(light[frame], light[frame + 1]) << name << ", beat frame " << frame;
				}
			} else {
				EXPECT_LT(glow[frame], glow[frame - 1]) << name << ", frame " << frame << " falls";
				EXPECT_LT(glow[frame], 1.5f) << name << ", frame " << frame;
			}
		}
	}
}

// Half a bass tone, then half a treble tone: a map on each band is high in its own half and
// low in the other, and a map without a band follows --audio-band.
TEST(RenderAudioMaps, EachLevelMapReadsItsOwnBand)
{
	const std::string folder = scratchFolder("maps-bands");
	{
		std::vector<float> samples;
		audiofixture::appendTone(&samples, 80.0, 0.4, 1.5);
		audiofixture::appendTone(&samples, 6000.0, 0.4, 1.5);
		audiofixture::writeWav(folder + "/bands.wav", samples);
	}
	const std::vector<std::string> args = mapRenderArgs("bands.wav", { "--audio-band", "treble", "--audio-map",
		"Size=0.40..0.48@bass", "--audio-map", "Turn=-15..15@treble", "--audio-map", "Smoke=0..1", "-o", "f_%02d.png" });
	struct Column {
		const char* name;
		float low;
		float high;
		bool highFirst;
	};
	const Column columns[] = {
		{ "Size", 0.40f, 0.48f, true },
		{ "Turn", -15.0f, 15.0f, false },
		{ "Smoke", 0.0f, 1.0f, false },
	};
	for (const Column& column : columns) {
		const std::vector<float> values = plannedColumn(args, folder, column.name);
		ASSERT_EQ(values.size(), 30u) << column.name;
		const float span = column.high - column.low;
		// Frames 2 to 12 and 22 to 29: clear of the start, the change at 1.5 s and the 250 ms
		// release after it.
		for (std::size_t frame = 2; frame < values.size(); ++frame) {
			if (frame > 12 && frame < 22)
				continue;
			const bool high = (frame < 15) == column.highFirst;
			if (high) {
				EXPECT_GT(values[frame], column.high - 0.3f * span) << column.name << ", frame " << frame;
			} else {
				EXPECT_LT(values[frame], column.low + 0.1f * span) << column.name << ", frame " << frame;
			}
		}
	}
}

// A map is the last layer: it replaces the --set value, the ramp or the keys of its parameter on
// every frame (a note says so, unless --quiet), and a preset's value without a note. A map
// on Audio Level takes it from the track's plain level.
TEST(RenderAudioMaps, AMapWinsOverSetRampsKeysAndPresets)
{
	const std::string folder = scratchFolder("maps-layers");
	const std::string track = writeHalvesTrack(folder);
	{
		std::ofstream(folder + "/keys.json") << R"({"Intensity": [[0, 3], [2.9, 3]]})";
		std::ofstream(folder + "/preset.json") << R"({"Intensity": 3})";
	}
	struct Case {
		const char* name;
		std::vector<std::string> extra;
		const char* column;
		float silent;  // frames 2 to 12
		float loud;    // at least this on frames 16 on: the tone between the clicks is about half as loud as a kick
		bool notes;
	};
	const Case cases[] = {
		{ "over --set", { "--set", "Intensity=3", "--audio-map", "Intensity=0.5..2" }, "Intensity", 0.5f, 1.0f, true },
		{ "over a ramp", { "--set", "Intensity=3..0", "--audio-map", "Intensity=0.5..2" }, "Intensity", 0.5f, 1.0f, true },
		{ "over keys", { "--keys", "keys.json", "--audio-map", "Intensity=0.5..2" }, "Intensity", 0.5f, 1.0f, true },
		{ "over a preset", { "--preset", "preset.json", "--audio-map", "Intensity=0.5..2" }, "Intensity", 0.5f, 1.0f,
			false },
		{ "on Audio Level", { "--audio-map", "Audio Level=0.2..0.4" }, "Audio Level", 0.2f, 0.25f, false },
		{ "over --set Audio Level", { "--set", "Audio Level=1", "--audio-map", "Audio Level=0.2..0.4" }, "Audio Level",
			0.2f, 0.25f, true },
	};
	for (const Case& c : cases) {
		// One frame through the tool for its notes; the whole track's values as the render plans them.
		std::vector<std::string> args = { "render", "--size", "32x18", "--fps", "10", "--warmup", "0", "--frames", "1",
			"--audio", track, "-o", "f.png" };
		args.insert(args.end(), c.extra.begin(), c.extra.end());
		const ToolRun run = runTool(args, folder);
		ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
		EXPECT_EQ(occurrences(run.err, "note: --audio-map"), c.notes ? 1 : 0) << c.name << ": " << run.err;
		if (c.notes) {
			EXPECT_NE(run.err.find(" replaces the --set, ramp or keys of " + std::string(c.column)), std::string::npos)
				<< run.err;
		}
		std::vector<std::string> whole = { "render", "--fps", "10", "--audio", track, "-o", "f_%02d.png" };
		whole.insert(whole.end(), c.extra.begin(), c.extra.end());
		const std::vector<float> values = plannedColumn(whole, folder, c.column);
		ASSERT_EQ(values.size(), 30u) << c.name;
		for (std::size_t frame = 2; frame <= 12; ++frame)
			EXPECT_FLOAT_EQ(values[frame], c.silent) << c.name << ", frame " << frame;
		for (std::size_t frame = 16; frame < values.size(); ++frame)
			EXPECT_GE(values[frame], c.loud) << c.name << ", frame " << frame;
	}
	std::vector<std::string> quiet = { "render", "--size", "32x18", "--fps", "10", "--warmup", "0", "--frames", "1",
		"--quiet", "--audio", track, "-o", "f.png" };
	quiet.insert(quiet.end(), cases[0].extra.begin(), cases[0].extra.end());
	const ToolRun run = runTool(quiet, folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	EXPECT_EQ(run.err, "") << "--quiet leaves out the note";
}

// A track with no beat at all still has a grid to follow, a guess the render warns of, naming
// the options that give the beat by hand.
TEST(RenderAudioMaps, ABeatMapOnATrackWithoutBeatsFollowsAGuessAndSaysSo)
{
	const std::string folder = scratchFolder("maps-no-beats");
	audiofixture::writeWav(folder + "/silence.wav", std::vector<float>(audiofixture::kRate * 2, 0.0f));
	const std::vector<std::string> args = { "render", "--size", "32x18", "--fps", "10", "--warmup", "0", "--audio",
		"silence.wav", "--beat-map", "Glow=0.25..2", "-o", "f_%02d.png" };
	const ToolRun run = runTool(args, folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	EXPECT_NE(run.err.find("warning: the beat tracker is unsure of this track's beats (confidence 0.00"), std::string::npos)
		<< run.err;
	EXPECT_NE(run.err.find("give --bpm and --first-beat"), std::string::npos) << run.err;
	const std::vector<float> glows = plannedColumn(args, folder, "Glow");
	ASSERT_EQ(glows.size(), 20u);
	EXPECT_FLOAT_EQ(*std::max_element(glows.begin(), glows.end()), 2.0f) << "the map jumps on the guessed beats";
}

// Every map the render cannot follow stops it with exit code 2 and a message naming the map and
// what is wrong, before anything is written.
TEST(RenderAudioMaps, MapsThatCannotBeFollowedAreRefused)
{
	const std::string folder = scratchFolder("maps-refused");
	const std::string track = writeHalvesTrack(folder);
	struct Case {
		std::vector<std::string> args;
		const char* says;
	};
	const Case cases[] = {
		{ { "--audio-map", "Fury=0..1" }, "--audio-map 'Fury=0..1': no parameter named 'Fury'; the parameters are" },
		{ { "--beat-map", "Fury=0..1" }, "--beat-map 'Fury=0..1': no parameter named 'Fury'" },
		{ { "--audio-map", "Palette=0..6" }, "--audio-map 'Palette=0..6': Palette is an option" },
		{ { "--beat-map", "Shape=0..2" }, "--beat-map 'Shape=0..2': Shape is an option" },
		{ { "--audio-map", "Glow Color=0..1" }, "Glow Color is a colour channel" },
		{ { "--audio-map", "Glow Color_blue=0..1" }, "Glow Color_blue is a colour channel" },
		{ { "--audio-map", "Flame Length=0.6..1.6" }, "'Flame Length=0.6..1.6': 1.6 is outside the range of Flame "
													  "Length, 0 to 1.5" },
		{ { "--beat-map", "Turn=-200..15" }, "'Turn=-200..15': -200 is outside the range of Turn, -180 to 180" },
		{ { "--audio-map", "Intensity" }, "--audio-map: 'Intensity' is not NAME=A..B or NAME=A..B@BAND" },
		{ { "--audio-map", "Intensity=1" }, "'Intensity=1' is not NAME=A..B" },
		{ { "--audio-map", "Intensity=one..2" }, "'Intensity=one..2' is not NAME=A..B" },
		{ { "--audio-map", "=0..1" }, "'=0..1' is not NAME=A..B" },
		{ { "--beat-map", "Glow=0..2..3" }, "--beat-map: 'Glow=0..2..3' is not NAME=A..B (e.g. Glow" },
		{ { "--audio-map", "Size=0.40..0.48@low" }, "'Size=0.40..0.48@low': no band 'low'; the bands are all, bass, "
													"mid and treble" },
		{ { "--beat-map", "Glow=0..2@bass" }, "'Glow=0..2@bass': a beat map follows the beats, not a band" },
		{ { "--audio-map", "Intensity=0.5..2", "--audio-map", "intensity=1..2" },
			"--audio-map 'intensity=1..2': Intensity is mapped already, by --audio-map 'Intensity=0.5..2'" },
		{ { "--audio-map", "Glow=0..1", "--beat-map", "Glow=0..2" },
			"--beat-map 'Glow=0..2': Glow is mapped already, by --audio-map 'Glow=0..1'" },
		{ { "--no-audio", "--audio-map", "Intensity=0.5..2" }, "--audio-map: needs --audio" },
		{ { "--no-audio", "--beat-map", "Glow=0..2" }, "--beat-map: needs --audio" },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = { "render", "--size", "32x18", "--warmup", "0", "-o", "clip.mp4" };
		const bool withAudio = c.args.front() != "--no-audio";
		if (withAudio)
			args.insert(args.end(), { "--audio", track });
		args.insert(args.end(), c.args.begin() + (withAudio ? 0 : 1), c.args.end());
		const ToolRun run = runTool(args, folder);
		EXPECT_EQ(run.exitCode, 2) << c.says << ": " << run.err;
		EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
		EXPECT_EQ(filesIn(folder), (std::vector<std::string>{ "halves.wav" })) << c.says;
	}
}

// The forms a map is written in, read without a plugin; and the beat map's fall, from B on the
// beat to A as the next one strikes.
TEST(RenderAudioMaps, MapTextsAndTheBeatsFall)
{
	struct Case {
		const char* text;
		MapDriver driver;
		const char* name;
		double from;
		double to;
		std::optional<AudioBand> band;
	};
	const Case cases[] = {
		{ "Intensity=0.8..2.2", MapDriver::Level, "Intensity", 0.8, 2.2, std::nullopt },
		{ "Turn=-15..15@treble", MapDriver::Level, "Turn", -15.0, 15.0, AudioBand::Treble },
		{ " Size = 0.40 .. 0.48 @ bass ", MapDriver::Level, "Size", 0.40, 0.48, AudioBand::Bass },
		{ "Smoke=0.6..0.1", MapDriver::Level, "Smoke", 0.6, 0.1, std::nullopt },
		{ "Glow Color_green=.5..1@all", MapDriver::Level, "Glow Color_green", 0.5, 1.0, AudioBand::All },
		{ "Glow=0..2", MapDriver::Beats, "Glow", 0.0, 2.0, std::nullopt },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::optional<tools::audio::ParamMapText> map = tools::audio::parseParamMap(c.text, c.driver, &error);
		ASSERT_TRUE(map) << c.text << ": " << error;
		EXPECT_EQ(map->name, c.name) << c.text;
		EXPECT_DOUBLE_EQ(map->from, c.from) << c.text;
		EXPECT_DOUBLE_EQ(map->to, c.to) << c.text;
		EXPECT_EQ(map->band, c.band) << c.text;
	}

	EXPECT_DOUBLE_EQ(tools::audio::beatDecay(0.0), 1.0);
	EXPECT_DOUBLE_EQ(tools::audio::beatDecay(-0.01), 1.0);
	EXPECT_DOUBLE_EQ(tools::audio::beatDecay(1.0), 0.0);
	EXPECT_NEAR(tools::audio::beatDecay(0.999), 0.0, 1e-3);
	double before = 1.0;
	for (int step = 1; step < 100; ++step) {
		const double now = tools::audio::beatDecay(step / 100.0);
		EXPECT_LT(now, before) << "at " << step / 100.0 << " of a beat";
		before = now;
	}
	EXPECT_LT(tools::audio::beatDecay(0.25), 0.4) << "a hit falls fast";
	EXPECT_GT(tools::audio::beatDecay(0.5), 0.05) << "and still moves by half the beat";
}

}  // namespace
