#include "tools/analyse/AnalysisPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tools {
namespace {

using Colour = std::array<std::uint8_t, 3>;

constexpr Colour kGround = { 22, 22, 26 };
constexpr Colour kLaneGround = { 38, 38, 44 };
constexpr Colour kText = { 230, 230, 230 };
constexpr Colour kAxis = { 150, 150, 158 };
constexpr Colour kBeatTick = { 170, 170, 182 };
constexpr Colour kDownbeatTick = { 255, 255, 255 };
// Through the lanes, the grid shows faintly behind the levels.
constexpr float kBeatLineAlpha = 0.14f;
constexpr float kDownbeatLineAlpha = 0.38f;
// Beats closer than this many pixels would grey the lanes over; only bars are drawn through them.
constexpr int kClosestBeatLines = 6;
constexpr float kLevelFillAlpha = 0.45f;
// The mark of the confidence below which a render warns: faint, the level showing through it.
constexpr float kThresholdAlpha = 0.55f;
constexpr int kThresholdDash = 4;  // pixels drawn, then as many left
// The share of the tempo lane left above the fastest tempo and below the slowest.
constexpr double kTempoMargin = 0.15;
// A track whose tempo moves less than this (bpm) is steady: a flat line, labelled once.
constexpr double kSteadyBpm = 0.05;
// Seconds between the readings of the tempo within one column: a few to every beat.
constexpr double kTempoReadStep = 0.05;
// Shorter than this, a track's time axis is labelled in tenths of a second too.
constexpr double kShortTrackSeconds = 3.0;
// Seconds between the readings of a level within one column: finer than its 10 ms attack.
constexpr double kLevelReadStep = 0.004;

// One row per lane: what it is called, its share of the height, its colour.
struct LaneLook {
	const char* label;
	float weight;
	Colour colour;
};
const LaneLook kLaneLooks[kPlotLanes] = {
	{ "waveform", 2.0f, { 176, 176, 188 } },
	{ "bass", 1.0f, { 240, 96, 48 } },
	{ "mid", 1.0f, { 96, 200, 96 } },
	{ "treble", 1.0f, { 80, 160, 255 } },
	{ "Audio Level", 1.5f, { 255, 200, 60 } },
	{ "tempo", 1.25f, { 236, 112, 200 } },
	{ "confidence", 1.0f, { 160, 140, 255 } },
};

// The band each level lane shows; the Audio Level lane shows the band in effect.
audio::AudioBand laneBand(PlotLane lane, audio::AudioBand inEffect)
{
	switch (lane) {
	case PlotLane::Bass: return audio::AudioBand::Bass;
	case PlotLane::Mid: return audio::AudioBand::Mid;
	case PlotLane::Treble: return audio::AudioBand::Treble;
	default: return inEffect;
	}
}

void blend(RgbaImage* image, int x, int y, Colour colour, float alpha)
{
	if (x < 0 || y < 0 || x >= image->width || y >= image->height)
		return;
	std::uint8_t* pixel = image->at(x, y);
	for (int c = 0; c < 3; ++c)
		pixel[c] = static_cast<std::uint8_t>(std::lround(pixel[c] + (colour[static_cast<std::size_t>(c)] - pixel[c]) * alpha));
	pixel[3] = 255;
}

void fill(RgbaImage* image, int x0, int y0, int x1, int y1, Colour colour, float alpha = 1.0f)
{
	for (int y = std::max(y0, 0); y < std::min(y1, image->height); ++y) {
		for (int x = std::max(x0, 0); x < std::min(x1, image->width); ++x)
			blend(image, x, y, colour, alpha);
	}
}

std::string titleLine(const audio::TrackOverview& overview)
{
	std::string title = audio::trackSummary(overview.file, overview.cues) + "; Audio Level from " + audio::audioBandName(overview.band);
	if (overview.gain != 1.0) {
		char gain[32];
		std::snprintf(gain, sizeof gain, " \u00d7 %g", overview.gain);
		title += gain;
	}
	return title;
}

void drawWaveform(RgbaImage* image, const PlotLayout& layout, const audio::Waveform& wave, Colour colour)
{
	const LaneSpan& lane = layout.lane(PlotLane::Waveform);
	const double middle = (lane.top + lane.bottom - 1) * 0.5;
	const double half = (lane.bottom - lane.top) * 0.5 - 1.0;
	fill(image, layout.left, static_cast<int>(middle), layout.right, static_cast<int>(middle) + 1, kAxis, 0.35f);
	const std::size_t blocks = wave.lowest.size();
	if (blocks == 0)
		return;
	for (int x = layout.left; x < layout.right; ++x) {
		std::size_t first = static_cast<std::size_t>(layout.columnStart(x) / wave.blockSeconds);
		std::size_t end = static_cast<std::size_t>(std::ceil(layout.columnStart(x + 1) / wave.blockSeconds));
		first = std::min(first, blocks - 1);
		end = std::clamp(end, first + 1, blocks);
		const float low = *std::min_element(wave.lowest.begin() + static_cast<long>(first), wave.lowest.begin() + static_cast<long>(end));
		const float high = *std::max_element(wave.highest.begin() + static_cast<long>(first), wave.highest.begin() + static_cast<long>(end));
		const int top = static_cast<int>(std::lround(middle - std::clamp(high, -1.0f, 1.0f) * half));
		const int bottom = static_cast<int>(std::lround(middle - std::clamp(low, -1.0f, 1.0f) * half));
		fill(image, x, top, x + 1, bottom + 1, colour);
	}
}

// The highest level within the column, so a kick narrower than a column still shows.
float columnLevel(const audio::TrackOverview& overview, audio::AudioBand band, bool inEffect, double from, double to)
{
	const int readings = std::max(1, static_cast<int>(std::ceil((to - from) / kLevelReadStep)));
	float highest = 0.0f;
	for (int at = 0; at < readings; ++at) {
		const double seconds = from + (to - from) * (at + 0.5) / readings;
		highest = std::max(highest, inEffect ? overview.cues.levelAt(seconds) : overview.bandLevelAt(band, seconds));
	}
	return highest;
}

// The row of `lane` a level of 0 to 1 reaches up to.
int levelRow(const LaneSpan& lane, double level)
{
	const double height = lane.bottom - lane.top - 2;
	return lane.bottom - 1 - static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * height));
}

// A level from 0 to 1 filled up from the floor of `which`, `columnValue(x)` in column x.
template <typename ColumnValue>
void drawFilled(RgbaImage* image, const PlotLayout& layout, PlotLane which, ColumnValue columnValue)
{
	const LaneSpan& lane = layout.lane(which);
	const Colour colour = kLaneLooks[static_cast<std::size_t>(which)].colour;
	int previousTop = -1;
	for (int x = layout.left; x < layout.right; ++x) {
		const int top = levelRow(lane, columnValue(x));
		fill(image, x, top, x + 1, lane.bottom, colour, kLevelFillAlpha);
		// The edge joins the previous column's, so a sudden rise reads as a line, not a gap.
		const int edgeFrom = previousTop < 0 ? top : std::min(top, previousTop);
		const int edgeTo = previousTop < 0 ? top : std::max(top, previousTop);
		fill(image, x, edgeFrom, x + 1, edgeTo + 1, colour);
		previousTop = top;
	}
}

void drawLevel(RgbaImage* image, const PlotLayout& layout, const audio::TrackOverview& overview, PlotLane which)
{
	drawFilled(image, layout, which, [&](int x) {
		return columnLevel(overview, laneBand(which, overview.band), which == PlotLane::Level, layout.columnStart(x),
			layout.columnStart(x + 1));
	});
}

// The least confidence within the column, a second at a time, so a short stretch the tracker is
// unsure of still shows on a long track; below 0 (beats between the onsets) is as little as 0.
void drawConfidence(RgbaImage* image, const PlotLayout& layout, const audio::SongBeats& song)
{
	drawFilled(image, layout, PlotLane::Confidence, [&](int x) {
		const double from = layout.columnStart(x);
		const double to = layout.columnStart(x + 1);
		double least = song.confidenceAt(from);
		for (double second = std::floor(from) + 1.0; second < to; second += 1.0)
			least = std::min(least, song.confidenceAt(second));
		return std::max(least, 0.0);
	});
	const LaneSpan& lane = layout.lane(PlotLane::Confidence);
	const int y = levelRow(lane, audio::kLowConfidence);
	for (int x = layout.left; x < layout.right; x += 2 * kThresholdDash)
		fill(image, x, y, std::min(x + kThresholdDash, layout.right), y + 1, kText, kThresholdAlpha);
}

// The slowest and fastest tempo within a column, or over the track; 0 where the grid gave none.
struct TempoSpan {
	double slowest = 0.0;
	double fastest = 0.0;

	void take(double bpm)
	{
		slowest = fastest > 0.0 ? std::min(slowest, bpm) : bpm;
		fastest = std::max(fastest, bpm);
	}
};

// The tempo lane's vertical scale: the slowest and fastest tempo shown, a little inside the lane.
struct TempoScale : TempoSpan {
	bool steady() const { return fastest - slowest < kSteadyBpm; }
	// The row showing `bpm` in `lane`; a steady tempo runs through the middle.
	int rowOf(const LaneSpan& lane, double bpm) const
	{
		const double middle = (lane.top + lane.bottom - 1) * 0.5;
		if (steady())
			return static_cast<int>(std::floor(middle));
		const double span = (lane.bottom - lane.top - 2) * (1.0 - 2.0 * kTempoMargin);
		const double above = (bpm - (slowest + fastest) * 0.5) / (fastest - slowest) * span;
		return static_cast<int>(std::lround(middle - above));
	}
};

// The slowest and fastest tempo the grid reads within each column.
std::vector<TempoSpan> columnTempi(const PlotLayout& layout, const audio::BeatGrid& grid)
{
	std::vector<TempoSpan> tempi;
	for (int x = layout.left; x < layout.right; ++x) {
		const double from = layout.columnStart(x);
		const double to = layout.columnStart(x + 1);
		const int readings = std::max(1, static_cast<int>(std::ceil((to - from) / kTempoReadStep)));
		TempoSpan span;
		for (int at = 0; at < readings; ++at) {
			const double bpm = grid.bpmAt(from + (to - from) * (at + 0.5) / readings);
			if (std::isfinite(bpm) && bpm > 0.0)
				span.take(bpm);
		}
		tempi.push_back(span);
	}
	return tempi;
}

TempoScale tempoScale(const std::vector<TempoSpan>& tempi)
{
	TempoScale scale;
	for (const TempoSpan& column : tempi) {
		if (column.fastest > 0.0) {
			scale.take(column.slowest);
			scale.take(column.fastest);
		}
	}
	return scale;
}

// A line two pixels thick, each column joined to the one before, so a tempo that steps reads
// as a step and one that wavers within a column as a thicker stretch.
void drawTempo(RgbaImage* image, const PlotLayout& layout, const std::vector<TempoSpan>& tempi,
	const TempoScale& scale)
{
	const LaneSpan& lane = layout.lane(PlotLane::Tempo);
	const Colour colour = kLaneLooks[static_cast<std::size_t>(PlotLane::Tempo)].colour;
	int previousHigh = -1;
	int previousLow = -1;
	for (int x = layout.left; x < layout.right; ++x) {
		const TempoSpan& column = tempi[static_cast<std::size_t>(x - layout.left)];
		if (column.fastest <= 0.0) {
			previousHigh = -1;
			continue;
		}
		const int high = scale.rowOf(lane, column.fastest);
		const int low = scale.rowOf(lane, column.slowest);
		const int drawnHigh = previousHigh < 0 ? high : std::min(high, previousLow);
		const int drawnLow = previousHigh < 0 ? low : std::max(low, previousHigh);
		fill(image, x, drawnHigh, x + 1, drawnLow + 2, colour);
		previousHigh = high;
		previousLow = low;
	}
}

std::string bpmText(double bpm, bool tenths)
{
	char text[32];
	std::snprintf(text, sizeof text, tenths ? "%.1f" : "%.0f", bpm);
	return text;
}

// The tempo lane's axis, in the label column against the plot: the steady tempo at its line, or
// the slowest and fastest at theirs, in whole bpm when they are ten or more apart. Returns the
// room the numbers take, which the lane's name must keep out of.
int drawTempoAxis(RgbaImage* image, const PlotLayout& layout, const LabelFont& font, const TempoScale& scale)
{
	if (scale.fastest <= 0.0)
		return 0;
	const LaneSpan& lane = layout.lane(PlotLane::Tempo);
	const int tick = std::max(2, layout.labelPixels / 4);
	const int textRight = layout.left - tick - 2;
	const bool tenths = scale.fastest - scale.slowest < 10.0;
	// Figures stand about three quarters of the font's height, well below its tallest letters.
	const int figures = layout.labelPixels * 3 / 4;
	int widest = 0;
	int lowestBaseline = lane.top - 1;
	std::vector<double> marked = { scale.fastest };
	if (!scale.steady())
		marked.push_back(scale.slowest);
	for (double bpm : marked) {
		const int y = scale.rowOf(lane, bpm);
		const int baseline = std::clamp(y + figures / 2, lane.top + figures, lane.bottom - 1);
		// Two numbers that would run into each other: the slowest is left out.
		if (baseline - figures <= lowestBaseline)
			break;
		const std::string text = bpmText(bpm, tenths);
		const int width = font.measure(text);
		fill(image, layout.left - tick, y, layout.left, y + 1, kAxis);
		font.draw(image, textRight - width, baseline, text, kAxis, width + 1);
		widest = std::max(widest, width);
		lowestBaseline = baseline;
	}
	return widest + tick + 2;
}

void drawBeatGrid(RgbaImage* image, const PlotLayout& layout, const audio::BeatGrid& grid)
{
	const std::vector<audio::GridBeat> beats = grid.beatsBetween(-audio::kHeardAtTheStart, layout.seconds);
	const double beatPixels = 60.0 / grid.typicalBpm() / layout.seconds * (layout.right - layout.left);
	const int lanesTop = layout.lanes.front().top;
	const int lanesBottom = layout.lanes.back().bottom;
	const int beatMiddle = (layout.beats.top + layout.beats.bottom) / 2;
	for (const audio::GridBeat& beat : beats) {
		const int x = layout.columnAt(beat.seconds);
		if (beat.downbeat) {
			fill(image, x, layout.beats.top, x + 2, layout.beats.bottom, kDownbeatTick);
			fill(image, x, lanesTop, x + 1, lanesBottom, kDownbeatTick, kDownbeatLineAlpha);
		} else {
			fill(image, x, beatMiddle, x + 1, layout.beats.bottom, kBeatTick);
			if (beatPixels >= kClosestBeatLines)
				fill(image, x, lanesTop, x + 1, lanesBottom, kBeatTick, kBeatLineAlpha);
		}
	}
}

// Seconds between labelled ticks: the shortest of the usual steps that leaves room for a label,
// whole seconds unless the track is too short to have a few.
double axisStep(const PlotLayout& layout)
{
	const double steps[] = { 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600 };
	const double shortest = layout.seconds < kShortTrackSeconds ? 0.0 : 1.0;
	const double pixelsPerSecond = (layout.right - layout.left) / layout.seconds;
	for (double step : steps) {
		if (step >= shortest && step * pixelsPerSecond >= layout.labelPixels * 5.0)
			return step;
	}
	return steps[std::size(steps) - 1];
}

std::string axisLabel(double seconds, bool minutes)
{
	char text[32];
	if (minutes)
		std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
	else
		std::snprintf(text, sizeof text, "%g s", seconds);
	return text;
}

void drawTimeAxis(RgbaImage* image, const PlotLayout& layout, const LabelFont& font)
{
	const int axisTop = layout.lanes.back().bottom;
	fill(image, layout.left, axisTop, layout.right, axisTop + 1, kAxis);
	const double step = axisStep(layout);
	const bool minutes = layout.seconds >= 60.0;
	for (long tick = 0; tick * step <= layout.seconds + 1e-9; ++tick) {
		// Counted, not summed, so tenths do not drift into labels such as 0.30000000000000004.
		const double at = static_cast<double>(tick) * step;
		const int x = layout.columnAt(at);
		fill(image, x, axisTop, x + 1, axisTop + layout.labelPixels / 3 + 1, kAxis);
		const std::string label = axisLabel(at, minutes);
		const int width = font.measure(label);
		const int labelX = std::clamp(x - width / 2, 0, layout.size.width - width);
		font.draw(image, labelX, layout.axisBaseline, label, kText, width + 1);
	}
}

// What a lane's name says on a second line, when the lane has room for one.
std::string laneDetail(PlotLane lane, audio::AudioBand inEffect)
{
	switch (lane) {
	case PlotLane::Level: return std::string("from ") + audio::audioBandName(inEffect);
	case PlotLane::Tempo: return "bpm";
	default: return "";
	}
}

// `tempoAxis`: the pixels the tempo lane's numbers take at the label column's right.
void drawLaneLabels(RgbaImage* image, const PlotLayout& layout, const LabelFont& font, audio::AudioBand inEffect,
	int tempoAxis)
{
	const int x = layout.labelPixels / 2;
	const int width = layout.left - layout.labelPixels;
	const int beatsBaseline = layout.beats.bottom - 2;
	font.draw(image, x, beatsBaseline, "beats", kText, width);
	for (std::size_t at = 0; at < kPlotLanes; ++at) {
		const LaneSpan& lane = layout.lanes[at];
		const PlotLane which = static_cast<PlotLane>(at);
		const int baseline = (lane.top + lane.bottom + font.ascent()) / 2;
		const std::string detail = laneDetail(which, inEffect);
		const bool twoLines = !detail.empty() && lane.bottom - lane.top > font.lineHeight() * 2;
		const int shift = twoLines ? font.lineHeight() / 2 : 0;
		const int room =
			which == PlotLane::Tempo ? std::min(width, layout.left - tempoAxis - x - layout.labelPixels / 3) : width;
		font.draw(image, x, baseline - shift, kLaneLooks[at].label, kLaneLooks[at].colour, room);
		if (twoLines)
			font.draw(image, x, baseline + shift, detail, kLaneLooks[at].colour, room);
	}
}

}  // namespace

int plotLabelPixels(ImageSize size)
{
	return std::clamp(size.height / 40, 10, 16);
}

int PlotLayout::columnAt(double at) const
{
	const int x = left + static_cast<int>(std::floor(at / seconds * (right - left)));
	return std::clamp(x, left, right - 1);
}

double PlotLayout::columnStart(int x) const
{
	return static_cast<double>(x - left) / (right - left) * seconds;
}

PlotLayout plotLayout(ImageSize size, double seconds)
{
	PlotLayout layout;
	layout.size = size;
	layout.seconds = seconds;
	const int p = plotLabelPixels(size);
	layout.labelPixels = p;
	// Room for a lane's name beside the tempo axis's numbers.
	layout.left = p * 15 / 2;
	layout.right = size.width - p;
	layout.titleBaseline = p * 3 / 2;
	layout.beats = { p * 2 + p / 2, p * 4 };
	const int gap = std::max(2, p / 5);
	const int lanesTop = layout.beats.bottom + gap;
	const int lanesBottom = size.height - p * 2;
	layout.axisBaseline = size.height - p / 3;
	float weights = 0.0f;
	for (const LaneLook& look : kLaneLooks)
		weights += look.weight;
	const float perWeight = static_cast<float>(lanesBottom - lanesTop - gap * static_cast<int>(kPlotLanes - 1)) / weights;
	float top = static_cast<float>(lanesTop);
	for (std::size_t at = 0; at < kPlotLanes; ++at) {
		const float bottom = top + kLaneLooks[at].weight * perWeight;
		layout.lanes[at] = { static_cast<int>(std::lround(top)), static_cast<int>(std::lround(bottom)) };
		top = bottom + static_cast<float>(gap);
	}
	layout.lanes.back().bottom = lanesBottom;
	return layout;
}

RgbaImage plotTrack(const audio::TrackOverview& overview, const LabelFont& font, ImageSize size)
{
	const PlotLayout layout = plotLayout(size, overview.seconds());
	RgbaImage image(size.width, size.height);
	fill(&image, 0, 0, size.width, size.height, kGround);
	for (const LaneSpan& lane : layout.lanes)
		fill(&image, layout.left, lane.top, layout.right, lane.bottom, kLaneGround);

	font.draw(&image, layout.labelPixels / 2, layout.titleBaseline, titleLine(overview), kText,
		size.width - layout.labelPixels);
	drawBeatGrid(&image, layout, overview.cues.grid());
	drawWaveform(&image, layout, overview.waveform, kLaneLooks[0].colour);
	for (PlotLane lane : { PlotLane::Bass, PlotLane::Mid, PlotLane::Treble, PlotLane::Level })
		drawLevel(&image, layout, overview, lane);
	const std::vector<TempoSpan> tempi = columnTempi(layout, overview.cues.grid());
	const TempoScale scale = tempoScale(tempi);
	drawTempo(&image, layout, tempi, scale);
	const int tempoAxis = drawTempoAxis(&image, layout, font, scale);
	drawConfidence(&image, layout, overview.cues.analysis().song);
	drawLaneLabels(&image, layout, font, overview.band, tempoAxis);
	drawTimeAxis(&image, layout, font);
	return image;
}

}  // namespace tools
