// `emberlich render --audio`, through the built tool and the real plugin: the clip's sound as
// ffprobe finds it, the Audio Level the plugin reports frame by frame, and beats that flare the
// fire on the clicks of a generated track.

#include "AudioFixture.h"
#include "PlannedValues.h"
#include "RenderToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What ffprobe says about a clip's sound: the codec and where its last packet ends.
struct ClipSound {
	std::string codec;
	double seconds = 0.0;
	int videoFrames = 0;
};

ClipSound probeSound(const std::string& clip)
{
	ClipSound sound;
	std::istringstream codec(commandOutput("ffprobe -v error -select_streams a -show_entries stream=codec_name "
										   "-of default=noprint_wrappers=1:nokey=1 '" + clip + "'"));
	std::getline(codec, sound.codec);
	// Packet by packet, since WebM keeps no duration per stream.
	std::istringstream packets(commandOutput("ffprobe -v error -select_streams a -show_entries "
											 "packet=pts_time,duration_time -of csv=p=0 '" + clip + "'"));
	for (std::string line; std::getline(packets, line);) {
		double start = 0.0;
		double length = 0.0;
		if (std::sscanf(line.c_str(), "%lf,%lf", &start, &length) == 2)
			sound.seconds = std::max(sound.seconds, start + length);
	}
	std::istringstream frames(commandOutput("ffprobe -v error -select_streams v -count_frames -show_entries "
											"stream=nb_read_frames -of default=noprint_wrappers=1:nokey=1 '" + clip + "'"));
	frames >> sound.videoFrames;
	return sound;
}

// Half a second of silence, then a second and a half of tone and clicks: two seconds in all.
std::string writeShortTrack(const std::string& folder)
{
	audiofixture::ClickTrack track;
	track.silence = 0.5;
	track.loud = 1.5;
	const std::string path = folder + "/track.wav";
	audiofixture::writeWav(path, audiofixture::clickTrack(track));
	return path;
}

// The clip lasts as long as the track unless --frames says otherwise, and carries the track
// in the container's usual codec; a GIF has no sound and says so once.
TEST(RenderAudio, ClipCarriesTheTrackForItsLength)
{
	const std::string folder = scratchFolder("audio-clips");
	const std::string track = writeShortTrack(folder);
	struct Case {
		const char* output;
		std::vector<std::string> extra;
		const char* codec;  // empty: no sound at all
		double seconds;
		int frames;
	};
	const Case cases[] = {
		{ "clip.mp4", {}, "aac", 2.0, 20 },
		{ "clip.webm", {}, "opus", 2.0, 20 },
		{ "clip.mov", {}, "pcm_s16le", 2.0, 20 },
		{ "short.mp4", { "--frames", "7" }, "aac", 0.7, 7 },
		{ "clip.gif", {}, "", 0.0, 20 },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = { "render", "--size", "32x18", "--warmup", "2", "--fps", "10", "--audio",
			track, "-o", c.output };
		args.insert(args.end(), c.extra.begin(), c.extra.end());
		const ToolRun run = runTool(args, folder);
		ASSERT_EQ(run.exitCode, 0) << c.output << ": " << run.err;
		const ClipSound sound = probeSound(folder + "/" + c.output);
		EXPECT_EQ(sound.codec, c.codec) << c.output;
		EXPECT_NEAR(sound.seconds, c.seconds, 0.05) << c.output;
		EXPECT_EQ(sound.videoFrames, c.frames) << c.output;
		EXPECT_EQ(occurrences(run.err, "no sound"), *c.codec ? 0 : 1) << c.output << ": " << run.err;
	}
}

// Every audio mistake stops the render with a message naming what is wrong, before anything
// is written.
TEST(RenderAudio, BadAudioOptionsStopBeforeAnythingIsWritten)
{
	const std::string folder = scratchFolder("audio-errors");
	const std::string track = writeShortTrack(folder);
	{
		std::ofstream(folder + "/notes.txt") << "not a sound\n";
	}
	struct Case {
		std::vector<std::string> args;
		const char* says;
	};
	const Case cases[] = {
		{ { "--audio", "missing.wav" }, "cannot read audio file missing.wav" },
		{ { "--audio", "notes.txt" }, "ffprobe cannot read notes.txt" },
		{ { "--audio", track, "--audio-band", "loud" }, "'loud' must be all, bass, mid or treble" },
		{ { "--audio", track, "--audio-gain", "0" }, "'0' must be a number above 0 and at most 100" },
		{ { "--audio", track, "--beat-offset", "90" }, "'90' must be a number of seconds from -60 to 60" },
		{ { "--audio-gain", "2" }, "--audio-gain: needs --audio" },
		{ { "--audio", track, "--bpm-range", "100:90" }, "'100:90' must be MIN:MAX" },
		{ { "--audio", track, "--bpm-range", "120" }, "'120' must be MIN:MAX" },
		{ { "--audio", track, "--first-beat", "-1" }, "'-1' must be a number of seconds, 0 or more" },
		{ { "--first-beat", "2" }, "--first-beat: needs --audio" },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = { "render", "--size", "32x18", "--warmup", "0", "-o", "clip.mp4" };
		args.insert(args.end(), c.args.begin(), c.args.end());
		const ToolRun run = runTool(args, folder);
		EXPECT_EQ(run.exitCode, 2) << c.says;
		EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
		EXPECT_EQ(filesIn(folder), (std::vector<std::string>{ "notes.txt", "track.wav" })) << c.says;
	}
}

// What the render says of a track before its first frame: the tempo of the kicks, how sure the
// tracker was, and the first downbeat at or after the start, on the kick that starts the music
// (on the very first sample too); a warning when the tracker was unsure, unless the grid is
// wholly the user's.
TEST(RenderAudio, TheReportGivesTempoConfidenceAndFirstDownbeat)
{
	const std::string folder = scratchFolder("audio-report");
	for (double leadIn : { 0.0, 1.3 }) {
		audiofixture::HouseTrack house;
		house.leadIn = leadIn;
		audiofixture::writeWav(folder + "/house-" + std::to_string(static_cast<int>(leadIn * 10)) + ".wav",
			audiofixture::houseTrack(house));
	}
	{
		std::vector<float> tone;
		audiofixture::appendTone(&tone, 220.0, 0.3, 12.0);
		audiofixture::writeWav(folder + "/tone.wav", tone);
	}
	struct Case {
		std::vector<std::string> args;
		std::vector<std::string> says;
		bool warns;
	};
	const Case cases[] = {
		{ { "--audio", "house-0.wav" }, { "124.0 bpm (", "first downbeat at 0.00 s" }, false },
		{ { "--audio", "house-13.wav" }, { "124.0 bpm (", "first downbeat at 1.30 s" }, false },
		{ { "--audio", "tone.wav" }, { " bpm (" }, true },
		{ { "--audio", "tone.wav", "--bpm", "124", "--first-beat", "1.3" }, { "124.0 bpm (", "first downbeat at 1.30 s" },
			false },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = { "render", "--size", "32x18", "--warmup", "0", "--frames", "1", "-o", "f.png" };
		args.insert(args.end(), c.args.begin(), c.args.end());
		const ToolRun run = runTool(args, folder);
		const std::string& track = c.args[1];
		ASSERT_EQ(run.exitCode, 0) << track << ": " << run.err;
		EXPECT_NE(run.err.find("beats tracked, confidence "), std::string::npos) << run.err;
		for (const std::string& part : c.says)
			EXPECT_NE(run.err.find(part), std::string::npos) << track << ": " << run.err;
		EXPECT_EQ(occurrences(run.err, "warning: the beat tracker is unsure"), c.warns ? 1 : 0) << track << ": " << run.err;
	}

	// A range that leaves out the kicks' tempo gives no grid, and the render says why in one line.
	const ToolRun outside = runTool({ "render", "--size", "32x18", "--warmup", "0", "--frames", "1", "-o", "f.png",
		"--audio", "house-0.wav", "--bpm-range", "130:180" }, folder);
	ASSERT_EQ(outside.exitCode, 0) << outside.err;
	EXPECT_EQ(occurrences(outside.err, "warning: the track beats at 124.0 bpm, outside --bpm-range 130:180"), 1)
		<< outside.err;
}

// What the render sends for each frame of the short track (silent for frames 0 to 4 at 10 fps,
// loud from frame 5): the track's level, unless the user's word wins.
TEST(RenderAudio, FramesGetTheTracksLevelUnlessTheUserSetsIt)
{
	const std::string folder = scratchFolder("audio-level");
	const std::string track = writeShortTrack(folder);
	{
		std::ofstream(folder + "/keys.json") << R"({"Audio Level": [[0, 0.2], [1.9, 0.2]]})";
	}
	struct Case {
		const char* name;
		std::vector<std::string> extra;
		float quiet;  // what frames 0 to 4 must report, or below it when negative
		float loud;   // frames 6 on, or above it when negative
	};
	const Case cases[] = {
		{ "the track drives it", {}, -0.05f, -0.5f },
		{ "gain scales it", { "--audio-gain", "0.25" }, -0.05f, -0.1f },
		{ "--set wins", { "--set", "Audio Level=0.3" }, 0.3f, 0.3f },
		{ "a key wins", { "--keys", "keys.json" }, 0.2f, 0.2f },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = { "--fps", "10", "--audio", track, "-o", "f_%02d.png" };
		args.insert(args.end(), c.extra.begin(), c.extra.end());
		const std::vector<float> levels = plannedValues(args, folder)["Audio Level"];
		ASSERT_EQ(levels.size(), 20u) << c.name << ": the track's two seconds at 10 fps";
		for (std::size_t frame = 0; frame < levels.size(); ++frame) {
			if (frame == 5)
				continue;  // the tone starts on this frame's moment
			const float want = frame < 5 ? c.quiet : c.loud;
			if (want >= 0.0f) {
				EXPECT_FLOAT_EQ(levels[frame], want) << c.name << ", frame " << frame;
			} else if (frame < 5) {
				EXPECT_LT(levels[frame], -want) << c.name << ", frame " << frame;
			} else {
				EXPECT_GT(levels[frame], -want) << c.name << ", frame " << frame;
			}
		}
		if (c.extra.size() == 2 && c.extra[0] == "--audio-gain") {
			EXPECT_LE(*std::max_element(levels.begin(), levels.end()), 0.3f) << c.name;
		}
	}
}

double totalLight(const tools::RgbaImage& image)
{
	double sum = 0.0;
	for (std::size_t at = 0; at < image.pixels.size(); at += 4)
		sum += image.pixels[at] + image.pixels[at + 1] + image.pixels[at + 2];
	return sum;
}

std::string readBytes(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Clicks at 120 bpm from 1.025 s fall midway between the frames of a 20 fps render, so each
// flares the fire on the frame after it: 21, 31, ... The grid fitted to them reaches back over
// the silence too (the beats at 0.525 s, frame 11). Beat Pulse alone drives the level. The same
// command twice gives the same frames.
TEST(RenderAudio, BeatsFlareTheFireOnTheClicksAndRendersRepeat)
{
	const std::string folder = scratchFolder("audio-beats");
	audiofixture::ClickTrack track;
	track.silence = 1.025;
	track.loud = 4.0;
	audiofixture::writeWav(folder + "/clicks.wav", audiofixture::clickTrack(track));
	const std::vector<std::string> args = { "render", "--size", "96x54", "--fps", "20", "--warmup", "0", "--audio",
		"clicks.wav", "--set", "Audio Level=0", "--set", "Beat Pulse=1", "--set", "Background=Black", "--quiet", "-o",
		"f_%03d.png" };
	const ToolRun first = runTool(args, folder);
	ASSERT_EQ(first.exitCode, 0) << first.err;
	std::vector<double> light;
	std::vector<std::string> bytes;
	for (int frame = 0;; ++frame) {
		char name[32];
		std::snprintf(name, sizeof name, "/f_%03d.png", frame);
		if (!std::ifstream(folder + name))
			break;
		light.push_back(totalLight(loadPng(folder + name)));
		bytes.push_back(readBytes(folder + name));
	}
	ASSERT_EQ(light.size(), 101u) << "5.025 s at 20 fps";
	// The first frame sends the first beat information, so a flare there or on the next proves nothing.
	for (std::size_t frame = 2; frame < light.size(); ++frame) {
		const double rise = light[frame] / light[frame - 1];
		if (frame % 10 == 1)
			EXPECT_GT(rise, 1.04) << "a beat flares frame " << frame;
		else
			EXPECT_LT(rise, 1.02) << "no beat on frame " << frame;
	}

	const ToolRun again = runTool(args, folder);
	ASSERT_EQ(again.exitCode, 0) << again.err;
	for (std::size_t frame = 0; frame < bytes.size(); ++frame) {
		char name[32];
		std::snprintf(name, sizeof name, "/f_%03d.png", static_cast<int>(frame));
		EXPECT_EQ(readBytes(folder + name), bytes[frame]) << "frame " << frame << " differs between two runs";
	}
}

}  // namespace
