// `emberlich analyse`, through the built tool on generated tracks: the table follows the grid a
// render with the same options reports, its levels follow the music, its tempo and confidence the
// grid and the tracker, the picture and the list of beats mark the beats where they fall and the
// tempo where it changes, its lanes fit down to the smallest picture, and bad command lines are
// refused before anything is written.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/analyse/AnalysisPlot.h"
#include "tools/audio/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kHeader = "seconds,bass,mid,treble,all,level,beat_phase,bar_phase,bpm,confidence";
constexpr int kColumns = 10;
enum Column { kSeconds, kBass, kMid, kTreble, kAll, kLevel, kBeatPhase, kBarPhase, kBpm, kConfidence };

using Table = std::vector<std::vector<double>>;

// The rows after the header; fails the test on a row of the wrong width.
Table readTable(const std::string& path, std::string* header)
{
	std::ifstream file(path);
	std::getline(file, *header);
	Table rows;
	for (std::string line; std::getline(file, line);) {
		std::vector<double> row;
		std::istringstream cells(line);
		for (std::string cell; std::getline(cells, cell, ',');)
			row.push_back(std::stod(cell));
		EXPECT_EQ(row.size(), static_cast<std::size_t>(kColumns)) << "row " << rows.size() << ": " << line;
		rows.push_back(row);
	}
	return rows;
}

// A house track at 124 bpm: two seconds of silence, then `introBars` of pad and voice alone,
// then eight seconds of drums, from half of them on at `laterBpm` when that is above 0. Its
// length in seconds.
double writeHouse(const std::string& path, int introBars, double laterBpm = 0.0)
{
	audiofixture::HouseTrack house;
	house.leadIn = 2.0;
	house.introBars = introBars;
	house.drumSeconds = laterBpm > 0.0 ? 16.0 : 8.0;
	house.laterBpm = laterBpm;
	const std::vector<float> samples = audiofixture::houseTrack(house);
	audiofixture::writeWav(path, samples);
	return static_cast<double>(samples.size()) / audiofixture::kRate;
}

// What the render or the analysis says it found, from the track's name to the end of the line,
// e.g. "house.wav: 0:10.0, 124.0 bpm (19 beats tracked, confidence 1.40), first downbeat at 2.00 s".
std::string trackReport(const std::string& text, const std::string& track)
{
	const std::size_t start = text.find(track + ": ");
	if (start == std::string::npos)
		return "";
	return text.substr(start, text.find('\n', start) - start);
}

struct Grid {
	double bpm = 0.0;
	double firstDownbeat = 0.0;
};

Grid gridOf(const std::string& report)
{
	Grid grid;
	const std::size_t bpm = report.find(" bpm (");
	const std::size_t first = report.find("first downbeat at ");
	if (bpm == std::string::npos || first == std::string::npos)
		return grid;
	grid.bpm = std::stod(report.substr(report.rfind(' ', bpm - 1) + 1));
	grid.firstDownbeat = std::stod(report.substr(first + 18));
	return grid;
}

// How far apart two phases are around the circle.
double phaseDistance(double a, double b)
{
	const double apart = std::fabs(a - b);
	return std::min(apart, 1.0 - apart);
}

double fractionOf(double x)
{
	return x - std::floor(x);
}

double meanOver(const Table& rows, Column column, double from, double to)
{
	double sum = 0.0;
	int count = 0;
	for (const std::vector<double>& row : rows) {
		if (row[kSeconds] >= from && row[kSeconds] < to) {
			sum += row[column];
			++count;
		}
	}
	return count > 0 ? sum / count : -1.0;
}

// The table a render's options give is read at the render's own frame times, and its beat and
// bar phases wrap where the grid the render reports (its tempo and first downbeat, shown to a
// tenth of a bpm and a hundredth of a second) puts the beats and downbeats: with the tracked
// grid, a tempo given by hand, a grid moved later, and another band driving the level. Its tempo
// is the rate its beat phase climbs at, the same through each beat; its confidence is 0 to 1.
TEST(AnalyseCommand, TableFollowsTheGridTheRenderReports)
{
	const std::string folder = scratchFolder("analyse-table");
	const double seconds = writeHouse(folder + "/house.wav", 0);
	struct Case {
		const char* name;
		std::vector<std::string> options;
		const char* fps;
		Column level;  // the band column the level must equal
	};
	const Case cases[] = {
		{ "tracked", {}, "30", kBass },
		{ "--bpm", { "--bpm", "120" }, "25", kBass },
		{ "--beat-offset", { "--beat-offset", "0.1" }, "30", kBass },
		{ "--audio-band treble", { "--audio-band", "treble" }, "29.97", kTreble },
	};
	for (const Case& c : cases) {
		std::vector<std::string> render = { "render", "--size", "32x18", "--warmup", "0", "--frames", "1", "-o", "f.png",
			"--audio", "house.wav" };
		render.insert(render.end(), c.options.begin(), c.options.end());
		const ToolRun rendered = runTool(render, folder);
		ASSERT_EQ(rendered.exitCode, 0) << c.name << ": " << rendered.err;
		std::vector<std::string> analyse = { "analyse", "house.wav", "--csv", "table.csv", "--fps", c.fps };
		analyse.insert(analyse.end(), c.options.begin(), c.options.end());
		const ToolRun analysed = runTool(analyse, folder);
		ASSERT_EQ(analysed.exitCode, 0) << c.name << ": " << analysed.err;

		// Word for word what the render says, so the numbers below are the render's.
		const std::string report = trackReport(rendered.err, "house.wav");
		EXPECT_EQ(trackReport(analysed.out, "house.wav"), report) << c.name;
		const Grid grid = gridOf(report);
		ASSERT_GT(grid.bpm, 0.0) << c.name << ": " << report;

		std::string header;
		const Table rows = readTable(folder + "/table.csv", &header);
		EXPECT_EQ(header, kHeader) << c.name;
		const double fps = std::stod(c.fps) == 29.97 ? 30000.0 / 1001.0 : std::stod(c.fps);
		ASSERT_EQ(rows.size(), static_cast<std::size_t>(std::ceil(seconds * fps - 1e-6))) << c.name;
		const double beat = 60.0 / grid.bpm;
		// Half a hundredth of a second for the first downbeat, and a twentieth of a bpm over the
		// beats of ten seconds.
		const double slack = 0.005 + 10.0 * (0.05 / grid.bpm);
		int beatWraps = 0;
		int barWraps = 0;
		for (std::size_t k = 0; k < rows.size(); ++k) {
			const std::vector<double>& row = rows[k];
			const double at = static_cast<double>(k) / fps;
			ASSERT_NEAR(row[kSeconds], at, 1e-4) << c.name << ", row " << k;
			EXPECT_LT(phaseDistance(row[kBeatPhase], fractionOf((at - grid.firstDownbeat) / beat)), slack / beat)
				<< c.name << ", row " << k;
			EXPECT_LT(phaseDistance(row[kBarPhase], fractionOf((at - grid.firstDownbeat) / (4.0 * beat))),
				slack / (4.0 * beat))
				<< c.name << ", row " << k;
			EXPECT_EQ(row[kLevel], row[c.level]) << c.name << ", row " << k;
			EXPECT_GE(row[kConfidence], 0.0) << c.name << ", row " << k;
			EXPECT_LE(row[kConfidence], 1.0) << c.name << ", row " << k;
			if (c.options.size() == 2 && c.options[0] == "--bpm") {
				EXPECT_EQ(row[kBpm], std::stod(c.options[1])) << c.name << ", row " << k;
			}
			if (k == 0)
				continue;
			const bool beatWrapped = row[kBeatPhase] < rows[k - 1][kBeatPhase];
			const bool barWrapped = row[kBarPhase] < rows[k - 1][kBarPhase];
			if (!beatWrapped) {
				// Phases cut to four places: the climb of a frame is within two ten-thousandths.
				const double climbed = row[kBeatPhase] - rows[k - 1][kBeatPhase];
				EXPECT_NEAR(row[kBpm], climbed * fps * 60.0, 2e-4 * fps * 60.0) << c.name << ", row " << k;
				EXPECT_EQ(row[kBpm], rows[k - 1][kBpm]) << c.name << ", row " << k;
			}
			beatWraps += beatWrapped;
			barWraps += barWrapped;
			// A bar starts on a beat.
			if (barWrapped) {
				EXPECT_TRUE(beatWrapped) << c.name << ", row " << k;
			}
		}
		EXPECT_NEAR(beatWraps, std::floor(seconds / beat), 1) << c.name;
		EXPECT_NEAR(barWraps, std::floor(seconds / (4.0 * beat)), 1) << c.name;
	}
}

// The list of beats has every beat of the grid the analysis reports, from the start of the track
// to its end, at the grid's tempo and with the downbeats four beats apart where the reported first
// downbeat puts them; it is written with the picture and the table, and the closing line counts
// its beats. A track with no grid gets the header alone.
TEST(AnalyseCommand, BeatListHasTheGridsBeats)
{
	const std::string folder = scratchFolder("analyse-beats");
	const double seconds = writeHouse(folder + "/house.wav", 0);
	std::vector<float> tone;
	audiofixture::appendTone(&tone, 220.0, 0.3, 1.0);
	audiofixture::writeWav(folder + "/tone.wav", tone);
	const std::vector<std::vector<std::string>> cases = { {}, { "--bpm", "120" }, { "--beat-offset", "0.1" },
		{ "--csv", "table.csv" } };
	for (const std::vector<std::string>& options : cases) {
		std::vector<std::string> args = { "analyse", "house.wav", "--beats", "beats.csv" };
		args.insert(args.end(), options.begin(), options.end());
		const std::string name = options.empty() ? "tracked" : options[0];
		const ToolRun run = runTool(args, folder);
		ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
		const Grid grid = gridOf(trackReport(run.out, "house.wav"));
		ASSERT_GT(grid.bpm, 0.0) << name << ": " << run.out;

		std::ifstream file(folder + "/beats.csv");
		std::string line;
		std::getline(file, line);
		EXPECT_EQ(line, "seconds,downbeat") << name;
		const double beat = 60.0 / grid.bpm;
		const double slack = 0.005 + 10.0 * (0.05 / grid.bpm);
		std::vector<double> times;
		for (; std::getline(file, line);) {
			const std::size_t comma = line.find(',');
			ASSERT_NE(comma, std::string::npos) << name << ": " << line;
			ASSERT_EQ(line.size() - comma, 2u) << name << ": " << line;
			EXPECT_EQ(line.find('.'), comma - 5) << name << ", four places: " << line;
			const double at = std::stod(line.substr(0, comma));
			const double bars = (at - grid.firstDownbeat) / (4.0 * beat);
			const bool downbeat = std::fabs(bars - std::round(bars)) * 4.0 * beat < slack;
			EXPECT_EQ(line.substr(comma + 1), downbeat ? "1" : "0") << name << ": " << line;
			EXPECT_LT(phaseDistance(0.0, fractionOf((at - grid.firstDownbeat) / beat)), slack / beat) << name << ": " << line;
			if (!times.empty()) {
				EXPECT_NEAR(at - times.back(), beat, 1e-3) << name << ": " << line;
			}
			times.push_back(at);
		}
		ASSERT_FALSE(times.empty()) << name;
		EXPECT_GE(times.front(), 0.0) << name;
		EXPECT_LT(times.front(), beat) << name;
		EXPECT_LE(times.back(), seconds) << name;
		EXPECT_GT(times.back(), seconds - beat) << name;
		EXPECT_NE(run.out.find("beats.csv (" + std::to_string(times.size()) + " beats)"), std::string::npos) << run.out;
	}
	EXPECT_EQ(filesIn(folder), (std::vector<std::string>{ "analysis.png", "beats.csv", "house.wav", "table.csv", "tone.wav" }));

	// A second of a held tone has no beat to hear, but still gets a grid, a guess, to the end.
	const ToolRun guess = runTool({ "analyse", "tone.wav", "--beats", "guess.csv", "--quiet" }, folder);
	ASSERT_EQ(guess.exitCode, 0) << guess.err;
	std::ifstream file(folder + "/guess.csv");
	std::string line;
	std::getline(file, line);
	EXPECT_EQ(line, "seconds,downbeat");
	int rows = 0;
	for (; std::getline(file, line); ++rows)
		EXPECT_LE(std::stod(line.substr(0, line.find(','))), 1.0) << line;
	EXPECT_GE(rows, 1);
}

// Every band is silent in the lead-in and sounds with the drums; the pad and voice of a quiet
// intro give the mid band something and the bass band, with no kick and no bass line yet, far
// less than the drop. The gain scales every band's level as it scales Audio Level.
TEST(AnalyseCommand, LevelsFollowTheLoudAndSilentParts)
{
	const std::string folder = scratchFolder("analyse-levels");
	const double bar = 4.0 * 60.0 / 124.0;
	writeHouse(folder + "/drop.wav", 4);
	const double drop = 2.0 + 4.0 * bar;
	const ToolRun run = runTool({ "analyse", "drop.wav", "--csv", "table.csv", "--quiet" }, folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	EXPECT_EQ(run.out, "");
	std::string header;
	const Table rows = readTable(folder + "/table.csv", &header);
	for (Column band : { kBass, kMid, kTreble, kAll, kLevel }) {
		EXPECT_EQ(meanOver(rows, band, 0.0, 1.9), 0.0) << header << ", column " << band;
		EXPECT_GT(meanOver(rows, band, drop + 0.5, drop + 7.5), 0.3) << header << ", column " << band;
	}
	EXPECT_GT(meanOver(rows, kMid, 2.5, drop - 0.2), 0.05);
	EXPECT_LT(meanOver(rows, kBass, 2.5, drop - 0.2), 0.5 * meanOver(rows, kBass, drop + 0.5, drop + 7.5));

	const ToolRun halved = runTool({ "analyse", "drop.wav", "--csv", "half.csv", "--audio-gain", "0.5" }, folder);
	ASSERT_EQ(halved.exitCode, 0) << halved.err;
	const Table half = readTable(folder + "/half.csv", &header);
	ASSERT_EQ(half.size(), rows.size());
	for (std::size_t k = 0; k < rows.size(); ++k) {
		for (Column band : { kBass, kMid, kTreble, kAll, kLevel }) {
			// A level held at 1 was louder than 1 before it was held; halved, at least a half.
			if (rows[k][band] < 1.0)
				EXPECT_NEAR(half[k][band], rows[k][band] * 0.5, 2e-4) << "row " << k << ", column " << band;
			else
				EXPECT_GE(half[k][band], 0.5 - 1e-4) << "row " << k << ", column " << band;
		}
	}
}

bool bright(const tools::RgbaImage& image, int x, int y)
{
	const std::uint8_t* pixel = image.at(x, y);
	return pixel[0] > 120 && pixel[1] > 120 && pixel[2] > 120;
}

bool brightNear(const tools::RgbaImage& image, int x, int y)
{
	return bright(image, x - 1, y) || bright(image, x, y) || bright(image, x + 1, y);
}

// Audio Level's amber, more than faintly.
bool amber(const tools::RgbaImage& image, int x, int y)
{
	const std::uint8_t* pixel = image.at(x, y);
	return pixel[0] > 100 && pixel[0] > pixel[2] + 50 && pixel[1] > pixel[2] + 30;
}

// The picture has the size asked for; in the beat lane every beat of the grid the analysis
// reports has a tick in its column and the columns between beats have none, and only
// downbeats reach the top of the lane; Audio Level fills its lane where the drums play and
// lies flat through the silence.
TEST(AnalyseCommand, PictureMarksTheBeatsAndTheLevel)
{
	const std::string folder = scratchFolder("analyse-picture");
	const double seconds = writeHouse(folder + "/house.wav", 0);
	const tools::ImageSize size{ 800, 300 };
	const ToolRun run = runTool({ "analyse", "house.wav", "--size", "800x300", "-o", "house.png" }, folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	EXPECT_EQ(filesIn(folder), (std::vector<std::string>{ "house.png", "house.wav" }));
	const tools::RgbaImage image = loadPng(folder + "/house.png");
	ASSERT_EQ(image.width, size.width);
	ASSERT_EQ(image.height, size.height);

	const Grid grid = gridOf(trackReport(run.out, "house.wav"));
	ASSERT_GT(grid.bpm, 0.0) << run.out;
	const double beat = 60.0 / grid.bpm;
	const tools::PlotLayout layout = tools::plotLayout(size, seconds);
	const int low = layout.beats.bottom - 2;  // every beat's tick reaches here
	const int high = layout.beats.top + 1;    // only a downbeat's
	const double firstBeat = grid.firstDownbeat - std::floor(grid.firstDownbeat / beat) * beat;
	int beats = 0;
	// A beat within a hundredth of a second of the end may fall either side of it.
	for (int n = 0; firstBeat + n * beat < seconds - 0.01; ++n) {
		const double at = firstBeat + n * beat;
		const bool downbeat = std::fabs(std::remainder(at - grid.firstDownbeat, 4.0 * beat)) < beat / 2.0;
		const int x = layout.columnAt(at);
		EXPECT_TRUE(brightNear(image, x, low)) << "beat at " << at << " s, column " << x;
		EXPECT_EQ(brightNear(image, x, high), downbeat) << "beat at " << at << " s, column " << x;
		const int between = layout.columnAt(at + beat / 2.0);
		if (at + beat / 2.0 < seconds) {
			EXPECT_FALSE(brightNear(image, between, low)) << "between beats at " << at + beat / 2.0 << " s";
		}
		++beats;
	}
	EXPECT_GE(beats, 20);

	// Just above the lane's floor: any level at all fills it.
	const int floor = layout.lane(tools::PlotLane::Level).bottom - 3;
	int loud = 0;
	int loudColumns = 0;
	for (int x = layout.left; x < layout.right; ++x) {
		const double at = layout.columnStart(x);
		if (at < 1.9) {
			EXPECT_FALSE(amber(image, x, floor)) << "silent at " << at << " s, column " << x;
		} else if (at > 2.5) {
			loud += amber(image, x, floor);
			++loudColumns;
		}
	}
	EXPECT_EQ(loud, loudColumns);
}

// The tempo lane's colour, and the confidence lane's, more than faintly.
bool tempoPink(const tools::RgbaImage& image, int x, int y)
{
	const std::uint8_t* pixel = image.at(x, y);
	return pixel[0] > 150 && pixel[2] > 120 && pixel[1] + 60 < pixel[0];
}

bool confidenceViolet(const tools::RgbaImage& image, int x, int y)
{
	const std::uint8_t* pixel = image.at(x, y);
	return pixel[2] > 110 && pixel[2] > pixel[0] + 30 && pixel[2] > pixel[1] + 40;
}

// The rows of `lane` in column `x` that the tempo line covers: none, or from `first` to `last`.
struct LineRows {
	int first = -1;
	int last = -1;
};

LineRows tempoLineIn(const tools::RgbaImage& image, const tools::LaneSpan& lane, int x)
{
	LineRows rows;
	for (int y = lane.top; y < lane.bottom; ++y) {
		if (tempoPink(image, x, y)) {
			rows.first = rows.first < 0 ? y : rows.first;
			rows.last = y;
		}
	}
	return rows;
}

double median(std::vector<double> values)
{
	if (values.empty())
		return -1.0;
	std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
	return values[values.size() / 2];
}

// The table's tempo in rows from `from` to `to` seconds, their middle value.
double medianBpm(const Table& rows, double from, double to)
{
	std::vector<double> bpm;
	for (const std::vector<double>& row : rows) {
		if (row[kSeconds] >= from && row[kSeconds] < to)
			bpm.push_back(row[kBpm]);
	}
	return median(bpm);
}

// A track that speeds up from 124 to 132 bpm halfway through its drums: the table's tempo and the
// tempo lane's line follow it, the line unbroken across the plot and higher after the change;
// the tracker is sure of the drums' beats, in the table and in the confidence lane. A tempo
// given by hand is one flat line through the middle of the lane.
TEST(AnalyseCommand, TempoAndConfidenceFollowTheGrid)
{
	const std::string folder = scratchFolder("analyse-tempo");
	const double seconds = writeHouse(folder + "/change.wav", 0, 132.0);
	const tools::ImageSize size{ 800, 300 };
	const ToolRun run = runTool({ "analyse", "change.wav", "--size", "800x300", "-o", "change.png", "--csv", "table.csv" },
		folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	std::string header;
	const Table rows = readTable(folder + "/table.csv", &header);
	// The drums at 124 bpm from 2 s, 132 from the first bar after eight seconds of them.
	const double bar = 4.0 * 60.0 / 124.0;
	const double change = 2.0 + std::ceil(8.0 / bar) * bar;
	const double early = medianBpm(rows, 2.5, change - 1.0);
	const double late = medianBpm(rows, change + 2.0, seconds - 0.5);
	EXPECT_NEAR(early, 124.0, 1.5);
	EXPECT_NEAR(late, 132.0, 1.5);
	for (const std::vector<double>& row : rows) {
		if (row[kSeconds] > 3.0 && row[kSeconds] < seconds - 1.0) {
			EXPECT_GE(row[kConfidence], tools::audio::kLowConfidence) << "at " << row[kSeconds] << " s";
		}
	}

	const tools::RgbaImage image = loadPng(folder + "/change.png");
	const tools::PlotLayout layout = tools::plotLayout(size, seconds);
	const tools::LaneSpan& tempo = layout.lane(tools::PlotLane::Tempo);
	std::vector<double> earlyRows;
	std::vector<double> lateRows;
	for (int x = layout.left; x < layout.right; ++x) {
		const LineRows line = tempoLineIn(image, tempo, x);
		ASSERT_GE(line.first, 0) << "no tempo line in column " << x;
		const double at = layout.columnStart(x);
		if (at > 2.5 && at < change - 1.0)
			earlyRows.push_back(line.first);
		else if (at > change + 2.0 && at < seconds - 0.5)
			lateRows.push_back(line.first);
	}
	EXPECT_GT(median(earlyRows) - median(lateRows), (tempo.bottom - tempo.top) / 3.0);

	const int floor = layout.lane(tools::PlotLane::Confidence).bottom - 1;
	for (int x = layout.left; x < layout.right; ++x) {
		const double at = layout.columnStart(x);
		if (at > 3.0 && at < seconds - 1.0) {
			EXPECT_TRUE(confidenceViolet(image, x, floor)) << "confidence at " << at << " s, column " << x;
		}
	}

	const ToolRun given = runTool({ "analyse", "change.wav", "--size", "800x300", "-o", "given.png", "--bpm", "120" },
		folder);
	ASSERT_EQ(given.exitCode, 0) << given.err;
	const tools::RgbaImage flat = loadPng(folder + "/given.png");
	const int middle = (tempo.top + tempo.bottom - 1) / 2;
	for (int x = layout.left; x < layout.right; ++x) {
		const LineRows line = tempoLineIn(flat, tempo, x);
		EXPECT_EQ(line.first, middle) << "column " << x;
		EXPECT_LE(line.last, middle + 2) << "column " << x;
	}
}

// From the smallest picture the tool makes to a large one, every lane lies below the one before
// it, inside the picture and above the time axis, tall enough for its name, and the tempo lane
// tall enough for the fastest and slowest tempo one above the other.
TEST(AnalysisPlot, LanesFitFromTheSmallestPicture)
{
	const tools::ImageSize sizes[] = { { tools::kMinPlotWidth, tools::kMinPlotHeight }, { 320, 399 }, { 640, 240 },
		{ 800, 300 }, { 1600, 600 }, { 1600, 200 }, { 400, 1200 }, { 3840, 2160 } };
	for (const tools::ImageSize& size : sizes) {
		const tools::PlotLayout layout = tools::plotLayout(size, 60.0);
		const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
		const int p = layout.labelPixels;
		EXPECT_EQ(p, tools::plotLabelPixels(size)) << name;
		EXPECT_GT(layout.beats.top, layout.titleBaseline) << name;
		int above = layout.beats.bottom;
		for (std::size_t at = 0; at < tools::kPlotLanes; ++at) {
			const tools::LaneSpan& lane = layout.lanes[at];
			EXPECT_GT(lane.top, above) << name << ", lane " << at;
			EXPECT_GE(lane.bottom - lane.top, p + 2) << name << ", lane " << at;
			above = lane.bottom;
		}
		const tools::LaneSpan& tempo = layout.lane(tools::PlotLane::Tempo);
		// Figures stand three quarters of the font's height.
		EXPECT_GE(tempo.bottom - tempo.top, 2 * (p * 3 / 4) + 2) << name;
		EXPECT_LE(above + p, layout.axisBaseline) << name;
		EXPECT_LE(layout.axisBaseline, size.height) << name;
		EXPECT_GE(layout.left, 7 * p) << name;
		EXPECT_LT(layout.right, size.width) << name;
		EXPECT_GT(layout.right - layout.left, size.width / 2) << name;
	}
}

// A track the tracker hears no beat in is analysed all the same, with the warning a render gives
// (which --quiet hides with the summary), and a grid that is a guess: a long held tone, and one
// too short to hear a tempo in.
TEST(AnalyseCommand, UnsureBeatsAreSaidAsInARender)
{
	const std::string folder = scratchFolder("analyse-unsure");
	for (double seconds : { 12.0, 1.0 }) {
		std::vector<float> tone;
		audiofixture::appendTone(&tone, 220.0, 0.3, seconds);
		audiofixture::writeWav(folder + "/tone" + std::to_string(static_cast<int>(seconds)) + ".wav", tone);
	}
	for (const char* track : { "tone12.wav", "tone1.wav" }) {
		const ToolRun unsure = runTool({ "analyse", track, "--csv", "table.csv" }, folder);
		ASSERT_EQ(unsure.exitCode, 0) << unsure.err;
		EXPECT_EQ(unsure.err.rfind("emberlich analyse: warning: the beat tracker is unsure of this track's beats", 0), 0u)
			<< unsure.err;
		EXPECT_NE(unsure.err.find("give --bpm and --first-beat"), std::string::npos) << unsure.err;
		EXPECT_EQ(std::count(unsure.err.begin(), unsure.err.end(), '\n'), 1) << unsure.err;
		EXPECT_EQ(std::count(unsure.out.begin(), unsure.out.end(), '\n'), 1) << unsure.out;
		const ToolRun quiet = runTool({ "analyse", track, "--quiet" }, folder);
		ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
		EXPECT_EQ(quiet.err + quiet.out, "");

		std::ifstream table(folder + "/table.csv");
		std::string line;
		std::getline(table, line);
		for (int rows = 0; std::getline(table, line); ++rows) {
			std::vector<std::string> cells;
			std::istringstream split(line + ",");
			for (std::string cell; std::getline(split, cell, ',');)
				cells.push_back(cell);
			ASSERT_EQ(cells.size(), static_cast<std::size_t>(kColumns)) << line;
			EXPECT_NE(cells[kBeatPhase], "") << track << ": every row has a phase: " << line;
		}
	}
}

// Each mistake is one line naming it, exit code 2, and nothing written.
TEST(AnalyseCommand, BadCommandLinesAreRefused)
{
	const std::string folder = scratchFolder("analyse-errors");
	std::vector<float> tone;
	audiofixture::appendTone(&tone, 110.0, 0.3, 1.0);
	audiofixture::writeWav(folder + "/tone.wav", tone);
	{
		std::ofstream(folder + "/notes.txt") << "not a sound\n";
	}
	struct Case {
		std::vector<std::string> args;
		const char* says;
	};
	const Case cases[] = {
		{ {}, "TRACK is required" },
		{ { "missing.wav" }, "cannot read audio file missing.wav" },
		{ { "notes.txt" }, "ffmpeg cannot decode notes.txt" },
		{ { "tone.wav", "tone.wav" }, "unexpected argument 'tone.wav'" },
		{ { "tone.wav", "--csv", "t.csv", "--fps", "0" }, "'0' must be a number above 0 and at most 1000" },
		{ { "tone.wav", "--csv", "t.csv", "--fps", "fast" }, "'fast' must be a number" },
		{ { "tone.wav", "--fps", "25" }, "--fps: needs --csv" },
		{ { "tone.wav", "--size", "200x100" }, "'200x100' is too small" },
		{ { "tone.wav", "-o", "tone.mp4" }, "-o: the picture is one .png file" },
		{ { "tone.wav", "-o", "no/such/folder/a.png" }, "no/such/folder" },
		{ { "tone.wav", "--csv", "a.png", "-o", "a.png" }, "--csv: the table needs a name other than the picture's" },
		{ { "tone.wav", "--csv", "./a.png", "-o", "a.png" }, "--csv: the table needs a name other than the picture's" },
		{ { "tone.wav", "--csv", "./tone.wav" }, "--csv ./tone.wav would write over TRACK tone.wav" },
		{ { "tone.wav", "--beats", "a.png", "-o", "a.png" }, "--beats: the list needs a name other than the picture's" },
		{ { "tone.wav", "--beats", "analysis.png" }, "--beats: the list needs a name other than the picture's" },
		{ { "tone.wav", "--beats", "t.csv", "--csv", "./t.csv" }, "--beats: the list needs a name other than the table's" },
		{ { "tone.wav", "--beats", "./tone.wav" }, "--beats ./tone.wav would write over TRACK tone.wav" },
		{ { "tone.wav", "--beats", "no/such/folder/b.csv" }, "no/such/folder" },
		{ { "tone.wav", "--beats", "" }, "--beats: needs a file name" },
		{ { "tone.wav", "--audio-band", "loud" }, "'loud' must be all, bass, mid or treble" },
		{ { "tone.wav", "--bpm", "0" }, "'0' must be a number from 20 to 300" },
		{ { "tone.wav", "--audio", "tone.wav" }, "unknown option '--audio'" },
	};
	for (const Case& c : cases) {
		std::vector<std::string> args = { "analyse" };
		args.insert(args.end(), c.args.begin(), c.args.end());
		const ToolRun run = runTool(args, folder);
		EXPECT_EQ(run.exitCode, 2) << c.says << ": " << run.err;
		EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
		EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
		EXPECT_EQ(filesIn(folder), (std::vector<std::string>{ "notes.txt", "tone.wav" })) << c.says;
	}
}

// --help comes from the option rows, the render's audio options among them.
TEST(AnalyseCommand, HelpListsTheRendersAudioOptions)
{
	const ToolRun run = runTool({ "analyse", "--help" }, scratchFolder("analyse-help"));
	ASSERT_EQ(run.exitCode, 0) << run.err;
	for (const char* option : { "TRACK", "--output", "--size", "--csv", "--fps", "--beats", "--quiet", "--audio-gain", "--audio-band",
			 "--bpm-range", "--first-beat", "--beat-offset", "--bpm" })
		EXPECT_NE(run.out.find(option), std::string::npos) << option << " in\n" << run.out;
}

}  // namespace
