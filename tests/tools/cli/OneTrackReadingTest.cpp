// One reading of a track for every command: the table `emberlich analyse --csv` writes holds, row
// for row, what a render with the same audio options sends the plugin on that frame (Audio Level,
// the values of maps on other bands, the bar phase and the tempo), at a frame rate whose frames
// fall between the level's steps; and each command has ffmpeg decode the track once.

#include "AudioFixture.h"
#include "PlannedValues.h"
#include "RenderToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

enum Column { kSeconds, kBass, kMid, kTreble, kAll, kLevel, kBeatPhase, kBarPhase, kBpm, kConfidence, kColumns };

// A row of the table; an empty cell (a phase without a grid) is none.
using Row = std::vector<std::optional<double>>;

std::vector<Row> readTable(const std::string& path)
{
	std::ifstream file(path);
	std::string line;
	std::getline(file, line);
	EXPECT_EQ(line, "seconds,bass,mid,treble,all,level,beat_phase,bar_phase,bpm,confidence") << path;
	std::vector<Row> rows;
	while (std::getline(file, line)) {
		Row row;
		std::istringstream cells(line + ",");
		for (std::string cell; std::getline(cells, cell, ',');)
			row.push_back(cell.empty() ? std::nullopt : std::optional<double>(std::stod(cell)));
		EXPECT_EQ(row.size(), static_cast<std::size_t>(kColumns)) << "row " << rows.size() << ": " << line;
		rows.push_back(row);
	}
	return rows;
}

// A house groove at 124 bpm: a second of silence, a bar of pad and voice, eight seconds of drums.
void writeGroove(const std::string& path)
{
	audiofixture::HouseTrack house;
	house.leadIn = 1.0;
	house.introBars = 1;
	house.drumSeconds = 8.0;
	audiofixture::writeWav(path, audiofixture::houseTrack(house));
}

// Where two phases are apart on the circle of a bar.
double phaseApart(double a, double b)
{
	const double apart = std::abs(a - b);
	return std::min(apart, 1.0 - apart);
}

// A map of a parameter over its range from A to B, from a band's level.
struct Map {
	const char* param;
	double from;
	double to;
	Column band;
	const char* text;  // as --audio-map takes it
};

// The table keeps four places, cut or rounded: a cell is within this of the value it stands for.
constexpr double kCell = 1.01e-4;

// Each band is the one driving Audio Level in one case and a map's in another; the frame rate's
// frames fall between the level's steps and the grid's beats. An MP3 decodes to a length other
// than the one its file states, which decides a render's frames.
TEST(OneTrackReading, AnalysesTableHoldsWhatTheRenderSendsEachFrame)
{
	const std::string folder = scratchFolder("one-reading");
	writeGroove(folder + "/groove.wav");
	commandOutput("ffmpeg -v error -nostdin -y -i '" + folder + "/groove.wav' -c:a libmp3lame '" + folder
		+ "/groove.mp3' 2>&1");
	struct Case {
		const char* name;
		const char* track;
		const char* fps;
		std::vector<std::string> trackOptions;  // as both commands take them
		std::vector<Map> maps;
	};
	const Case cases[] = {
		{ "bass level, maps on treble and mid, 29.97 fps", "groove.wav", "29.97", { "--audio-gain", "1.3" },
			{ { "Smoke", 0.0, 1.0, kTreble, "Smoke=0..1@treble" }, { "Turn", -15.0, 15.0, kMid, "Turn=-15..15@mid" } } },
		{ "treble level, maps on bass and all, a given tempo, 23.976 fps", "groove.wav", "23.976",
			{ "--audio-band", "treble", "--bpm", "124", "--beat-offset", "0.013" },
			{ { "Size", 0.4, 0.9, kBass, "Size=0.4..0.9@bass" }, { "Smoke", 0.0, 1.0, kAll, "Smoke=0..1@all" } } },
		{ "an MP3, bass level, a map on treble, 29.97 fps", "groove.mp3", "29.97", {},
			{ { "Smoke", 0.0, 1.0, kTreble, "Smoke=0..1@treble" } } },
	};
	for (const Case& c : cases) {
		std::vector<std::string> analyse = { "analyse", c.track, "--quiet", "-o", "groove.png", "--csv",
			"groove.csv", "--fps", c.fps };
		analyse.insert(analyse.end(), c.trackOptions.begin(), c.trackOptions.end());
		const ToolRun analysed = runTool(analyse, folder);
		ASSERT_EQ(analysed.exitCode, 0) << c.name << ": " << analysed.err;
		const std::vector<Row> table = readTable(folder + "/groove.csv");

		std::vector<std::string> render = { "--size", "64x36", "--fps", c.fps, "--audio", c.track, "-o",
			"f_%04d.png" };
		render.insert(render.end(), c.trackOptions.begin(), c.trackOptions.end());
		for (const Map& map : c.maps) {
			render.push_back("--audio-map");
			render.push_back(map.text);
		}
		const PlannedRender planned = plannedRender(render, folder);
		ASSERT_EQ(planned.beats.size(), table.size()) << c.name << ": a render's frames against the table's rows";
		const std::vector<float>& level = planned.values.at("Audio Level");
		for (std::size_t frame = 0; frame < table.size(); ++frame) {
			const Row& row = table[frame];
			const std::string at = std::string(c.name) + ", frame " + std::to_string(frame);
			ASSERT_NEAR(*row[kSeconds], static_cast<double>(frame) / std::stod(c.fps), 1e-3) << at;
			ASSERT_NEAR(level[frame], *row[kLevel], kCell) << at;
			for (const Map& map : c.maps) {
				const double drive = (planned.values.at(map.param)[frame] - map.from) / (map.to - map.from);
				ASSERT_NEAR(drive, *row[map.band], kCell) << at << ", " << map.text;
			}
			const std::optional<tools::BeatCue>& beat = planned.beats[frame];
			ASSERT_TRUE(beat && row[kBarPhase]) << at << ": a beat grid in both, or in neither";
			ASSERT_LT(phaseApart(beat->barPhase, *row[kBarPhase]), kCell) << at;
			// The tempo of the beat the frame falls in, to two places.
			ASSERT_TRUE(row[kBpm]) << at;
			ASSERT_NEAR(beat->bpm, *row[kBpm], 0.005 + 1e-4) << at;
		}
	}
}

// What ffmpeg is asked to do, line by line, by a stand-in for it on $PATH that writes down its
// arguments and hands them to the real one.
std::string pathLoggingFfmpeg(const std::string& folder, const std::string& log)
{
	std::string real = commandOutput("command -v ffmpeg");
	while (!real.empty() && (real.back() == '\n' || real.back() == ' '))
		real.pop_back();
	EXPECT_FALSE(real.empty()) << "no ffmpeg on $PATH";
	const std::string bin = folder + "/bin";
	mkdir(bin.c_str(), 0755);
	{
		std::ofstream script(bin + "/ffmpeg");
		script << "#!/bin/sh\necho \"$*\" >> '" << log << "'\nexec '" << real << "' \"$@\"\n";
	}
	chmod((bin + "/ffmpeg").c_str(), 0755);
	const char* path = std::getenv("PATH");
	return bin + ":" + (path ? path : "/usr/bin:/bin");
}

// The times ffmpeg was asked to decode `track` into samples.
int decodings(const std::string& log, const std::string& track)
{
	std::ifstream file(log);
	int count = 0;
	for (std::string line; std::getline(file, line);)
		count += line.find(track) != std::string::npos && line.find("f32le") != std::string::npos ? 1 : 0;
	return count;
}

TEST(OneTrackReading, EachCommandDecodesTheTrackOnce)
{
	const std::string folder = scratchFolder("one-decoding");
	writeGroove(folder + "/groove.wav");
	const std::string log = folder + "/ffmpeg.log";
	const std::string path = pathLoggingFfmpeg(folder, log);
	struct Case {
		const char* name;
		std::vector<std::string> args;
		int decodings;
	};
	const Case cases[] = {
		{ "analyse", { "analyse", "groove.wav", "--quiet", "--csv", "groove.csv" }, 1 },
		{ "render", smallRenderArgs({ "--audio", "groove.wav", "--frames", "1", "-o", "a.png" }), 1 },
		{ "render with maps on two other bands",
			smallRenderArgs({ "--audio", "groove.wav", "--frames", "1", "-o", "b.png", "--audio-map",
				"Smoke=0..1@treble", "--audio-map", "Turn=-15..15@mid", "--beat-map", "Size=0.4..0.5" }),
			1 },
		{ "counting frames", smallRenderArgs({ "--audio", "groove.wav", "--count-frames", "-o", "c_%02d.png" }), 0 },
	};
	for (const Case& c : cases) {
		std::remove(log.c_str());
		const ToolRun run = runTool(c.args, folder, path);
		ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
		EXPECT_EQ(decodings(log, "groove.wav"), c.decodings) << c.name;
	}
}

}  // namespace
