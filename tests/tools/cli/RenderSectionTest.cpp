// `emberlich render --start/--duration`, through the built tool, the real plugin and the real
// ffmpeg: a section's frames are the whole render's at those times, its sound is the track's
// from --start for as long as the section, the beats are the whole track's, and a clip given no
// length gets a stated one.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double kTrackBpm = 124.0;

std::string readBytes(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool haveFfmpeg()
{
	return !tools::findOnPath("ffmpeg").empty() && !tools::findOnPath("ffprobe").empty();
}

// A house track the tracker is sure of: kicks from the first sample on.
void writeHouse(const std::string& path, double drumSeconds)
{
	audiofixture::HouseTrack house;
	house.bpm = kTrackBpm;
	house.drumSeconds = drumSeconds;
	audiofixture::writeWav(path, audiofixture::houseTrack(house));
}

// What ffmpeg decodes of `stream` ("a" or "v") of `file` in `folder`, raw: 16-bit samples or RGBA.
std::string decoded(const std::string& folder, const std::string& file, const std::string& stream)
{
	const std::string format = stream == "a" ? "-f s16le -acodec pcm_s16le" : "-f rawvideo -pix_fmt rgba";
	return commandOutput("cd '" + folder + "' && ffmpeg -v error -nostdin -i '" + file + "' -map 0:" + stream + ":0 "
		+ format + " - 2>/dev/null");
}

std::string probed(const std::string& folder, const std::string& file, const std::string& entries)
{
	return commandOutput("cd '" + folder + "' && ffprobe -v error -select_streams a:0 -show_entries stream=" + entries
		+ " -of default=noprint_wrappers=1 '" + file + "'");
}

std::vector<std::string> sectionArgs(const std::vector<std::string>& extra)
{
	std::vector<std::string> args = { "render", "--size", "48x28", "--warmup", "3", "--fps", "10", "--quiet" };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

// Frame numbers to their sequence names, f_000.png and on.
std::vector<std::string> frameNames(long first, long last)
{
	std::vector<std::string> names;
	for (long frame = first; frame <= last; ++frame) {
		char name[32];
		std::snprintf(name, sizeof name, "f_%03ld.png", frame);
		names.push_back(name);
	}
	return names;
}

// Ramps, a tempo, a track's level, beats and maps: each frame depends on its time in the clip.
TEST(RenderSection, ASectionWritesTheWholeRendersFramesAtItsTimes)
{
	const std::string folder = scratchFolder("section-frames");
	writeHouse(folder + "/house.wav", 3.0);
	const std::vector<std::string> plain = { "--frames", "24", "--set", "Turn=-40..40", "--set", "Speed=0.5..2", "--bpm",
		"128" };
	const std::vector<std::string> track = { "--audio", "house.wav", "--audio-map", "Turn=-30..30", "--beat-map",
		"Glow=0.6..2" };
	struct Case {
		const char* name;
		const std::vector<std::string>* clip;
		std::vector<std::string> section;
		long first;
		long last;
	};
	const Case cases[] = {
		{ "plain, start and duration", &plain, { "--start", "0.8", "--duration", "0.8" }, 8, 15 },
		{ "plain, start to the end", &plain, { "--start", "1.6" }, 16, 23 },
		{ "track, start and duration", &track, { "--start", "1.3", "--duration", "1" }, 13, 22 },
		{ "track, duration from the start", &track, { "--duration", "0.5" }, 0, 4 },
	};
	for (const Case& c : cases) {
		std::vector<std::string> whole = sectionArgs(*c.clip);
		whole.insert(whole.end(), { "-o", "whole/f_%03d.png" });
		std::vector<std::string> part = sectionArgs(*c.clip);
		part.insert(part.end(), c.section.begin(), c.section.end());
		part.insert(part.end(), { "-o", "part/f_%03d.png" });
		commandOutput("rm -rf '" + folder + "/whole' '" + folder + "/part'");
		const ToolRun wholeRun = runTool(whole, folder);
		ASSERT_EQ(wholeRun.exitCode, 0) << c.name << ": " << wholeRun.err;
		const ToolRun partRun = runTool(part, folder);
		ASSERT_EQ(partRun.exitCode, 0) << c.name << ": " << partRun.err;
		const std::vector<std::string> names = frameNames(c.first, c.last);
		ASSERT_EQ(filesIn(folder + "/part"), names) << c.name << ": a section keeps its whole-clip frame numbers";
		for (const std::string& name : names)
			EXPECT_EQ(readBytes(folder + "/part/" + name), readBytes(folder + "/whole/" + name)) << c.name << ": " << name;
	}
}

// A music video's section: the whole render's frames, the track's samples from --start for the
// section's length, and no word of doubt about a grid the whole track makes sure. ProRes codes
// each frame alone and the .mov keeps the sound as PCM, so both compare exactly.
TEST(RenderSection, AMusicVideosSectionCarriesTheTracksSoundFromItsStart)
{
	if (!haveFfmpeg())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("section-sound");
	writeHouse(folder + "/house.wav", 12.0);
	const std::vector<std::string> clip = { "--fps", "5", "--audio", "house.wav", "--beat-map", "Glow=0.6..2" };
	std::vector<std::string> whole = sectionArgs(clip);
	whole.insert(whole.end(), { "-o", "whole.mov" });
	whole.erase(std::find(whole.begin(), whole.end(), "--quiet"));
	const ToolRun wholeRun = runTool(whole, folder);
	ASSERT_EQ(wholeRun.exitCode, 0) << wholeRun.err;
	ASSERT_EQ(occurrences(wholeRun.err, "warning"), 0) << "the whole track's grid should be sure\n" << wholeRun.err;

	const double start = 4.2;
	const double seconds = 2.6;
	std::vector<std::string> part = sectionArgs(clip);
	part.insert(part.end(), { "--start", "4.2", "--duration", "2.6", "-o", "part.mov" });
	part.erase(std::find(part.begin(), part.end(), "--quiet"));
	const ToolRun partRun = runTool(part, folder);
	ASSERT_EQ(partRun.exitCode, 0) << partRun.err;
	EXPECT_EQ(occurrences(partRun.err, "warning"), 0) << partRun.err;
	EXPECT_NE(partRun.err.find("124.0 bpm ("), std::string::npos) << "the whole track's tempo\n" << partRun.err;

	const std::string frames = decoded(folder, "part.mov", "v");
	const std::string wholeFrames = decoded(folder, "whole.mov", "v");
	const std::size_t frameBytes = 48 * 28 * 4;
	ASSERT_EQ(frames.size(), 13 * frameBytes) << "2.6 s at 5 fps";
	ASSERT_GE(wholeFrames.size(), (21 + 13) * frameBytes);
	EXPECT_TRUE(frames == wholeFrames.substr(21 * frameBytes, frames.size())) << "frames 21 to 33 of the whole clip";

	const std::string sound = decoded(folder, "part.mov", "a");
	const std::string track = decoded(folder, "house.wav", "a");
	const std::size_t first = static_cast<std::size_t>(start * audiofixture::kRate) * 2;
	const std::size_t bytes = static_cast<std::size_t>(seconds * audiofixture::kRate) * 2;
	ASSERT_EQ(sound.size(), bytes) << "the sound lasts the section";
	EXPECT_TRUE(sound == track.substr(first, bytes)) << "the sound is the track's from --start";
	EXPECT_EQ(probed(folder, "part.mov", "start_time"), "start_time=0.000000\n");
}

TEST(RenderSection, SectionsOutsideTheClipOrBesideARangeAreRefused)
{
	const std::string folder = scratchFolder("section-refused");
	writeHouse(folder + "/house.wav", 3.0);
	struct Case {
		std::vector<std::string> args;
		const char* says;
	};
	const Case cases[] = {
		{ { "--frames", "24", "--range", "0:3", "--start", "1" }, "--range: not with --start; --range picks frames by number" },
		{ { "--frames", "24", "--range", "0:3", "--duration", "1" }, "--range: not with --duration" },
		{ { "--frames", "24", "--start", "2.4" }, "--start 2.4: the clip ends at 2.4 s (24 frames at 10 fps, --frames)" },
		{ { "--frames", "24", "--start", "2", "--duration", "1" },
			"--start 2 --duration 1: the section ends at 3 s, past the clip's end; the clip ends at 2.4 s" },
		{ { "--audio", "house.wav", "--start", "100" }, "--start 100: the clip ends at " },
		{ { "--duration", "0.01" }, "--duration 0.01: shorter than a frame at 10 fps" },
		{ { "--start", "-1" }, "--start: '-1' must be a number of seconds from 0 to 86400" },
		{ { "--duration", "0" }, "--duration: '0' must be a number of seconds above 0" },
		{ { "--start", "nan" }, "--start: 'nan' must be a number of seconds" },
		{ { "--start", "80000", "--duration", "30000" },
			"--start 80000 --duration 30000: the clip would have 1100000 frames, more than 1000000" },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = sectionArgs(c.args);
		args.insert(args.end(), { "-o", "f_%02d.png" });
		const ToolRun run = runTool(args, folder);
		EXPECT_EQ(run.exitCode, 2) << c.says << "\n" << run.err;
		EXPECT_NE(run.err.find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in\n" << run.err;
	}
	const ToolRun still = runTool(sectionArgs({ "--start", "1", "-o", "still.png" }), folder);
	EXPECT_EQ(still.exitCode, 2) << still.err;
	EXPECT_EQ(still.err.rfind("emberlich render: --start: a still is one frame", 0), 0u) << still.err;
	EXPECT_EQ(filesIn(folder), std::vector<std::string>{ "house.wav" });
}

// A clip's length comes from --frames, --duration or the track; given none of them, the clip is
// kDefaultClipSeconds long and the render says so, never a clip of one frame.
TEST(RenderSection, AClipGivenNoLengthIsTenSecondsLongAndSaysSo)
{
	const std::string folder = scratchFolder("default-length");
	writeHouse(folder + "/house.wav", 3.0);
	const char* note = "emberlich render: note: no length given: rendering 10 s (100 frames); set --frames or --duration\n";
	struct Case {
		std::vector<std::string> args;
		const char* frames;
		bool notes;
	};
	const Case cases[] = {
		{ { "-o", "c.mp4" }, "100\n", true },
		{ { "-o", "c.gif" }, "100\n", true },
		{ { "-o", "c.mov", "--start", "3" }, "70\n", true },
		{ { "-o", "c.webm", "--frames", "7" }, "7\n", false },
		{ { "-o", "c.mp4", "--duration", "2" }, "20\n", false },
		{ { "-o", "c.mp4", "--start", "1", "--duration", "2" }, "20\n", false },
		{ { "-o", "f_%02d.png" }, "1\n", false },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = { "render", "--fps", "10", "--count-frames" };
		args.insert(args.end(), c.args.begin(), c.args.end());
		const ToolRun run = runTool(args, folder);
		EXPECT_EQ(run.exitCode, 0) << c.args[1] << ": " << run.err;
		EXPECT_EQ(run.out, c.frames) << c.args[1];
		EXPECT_EQ(run.err, c.notes ? note : "") << c.args[1];
	}
	if (!haveFfmpeg())
		return;
	const ToolRun run = runTool({ "render", "--size", "32x18", "--warmup", "0", "--fps", "2", "-o", "c.webm" }, folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	EXPECT_EQ(run.err.rfind("emberlich render: note: no length given: rendering 10 s (20 frames)", 0), 0u) << run.err;
	EXPECT_EQ(decoded(folder, "c.webm", "v").size(), 20u * 32 * 18 * 4);
}

}  // namespace
