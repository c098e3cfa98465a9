/*
 * Settles which beat grid a track's cues are read from and words what was found in the track. The
 * constructor takes the analysis over, picks or rebuilds a grid from it according to the tempo and
 * first beat the user gave, then shifts that grid by the beat offset. The range warning and the
 * summary both read the finished grid, so the tempo they print is the one in use.
 */
#include "tools/audio/TrackCues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::audio {

namespace {

// With both tempo and first beat given, the onsets play no part: 120 bpm makes a steady beat every
// 0.5 s from that downbeat.
BeatGrid gridOf(const AudioAnalysis& analysis, const CueOptions& options)
{
	const int beatsPerBar = analysis.beatOptions.beatsPerBar;
	if (options.bpm && options.firstBeat)
		return BeatGrid::steady(60.0 / *options.bpm, *options.firstBeat, beatsPerBar);
	if (options.bpm) {
		// An analysis already tracked at the given tempo is reused, which saves a second tracking.
		if (analysis.beatOptions.bpm == options.bpm)
			return analysis.song.grid;
		// The onsets place a given tempo's beats and bars as they place the tracked one's.
		BeatOptions given = analysis.beatOptions;
		given.bpm = options.bpm;
		return trackSongBeats(analysis.onsets, analysis.kicks, given).grid;
	}
	if (options.firstBeat)
		return analysis.song.grid.withDownbeatAt(*options.firstBeat);
	return analysis.song.grid;
}

}  // namespace

// The grid is built from the member analysis_, since the parameter has been moved from by then;
// analysis_ must therefore stay declared before grid_. The offset comes last and so also moves a
// first beat given by hand.
TrackCues::TrackCues(AudioAnalysis analysis, const CueOptions& options)
	: analysis_(std::move(analysis)), gain_(options.gain), tempoGiven_(options.bpm.has_value()),
	  grid_(gridOf(analysis_, options).shiftedBy(options.beatOffset))
{
}

std::optional<std::string> TrackCues::rangeWarning() const
{
	const std::optional<double>& leftOut = analysis_.song.bpmLeftOut;
	if (tempoGiven_ || !leftOut)
		return std::nullopt;
	const TempoRange& tempos = analysis_.beatOptions.tempos;
	char text[300];
	const int length = std::snprintf(text, sizeof text,
		"the track beats at %.1f bpm, outside --bpm-range %g:%g, which holds none of its levels (half, double, "
		"two-thirds, three-halves and so on): the grid takes %.1f bpm, which fits it less well; widen the range or give --bpm",
		*leftOut, tempos.slowest, tempos.fastest, grid_.typicalBpm());
	// snprintf returns the length it wanted, so a cut text is clamped to the 299 characters the
	// buffer holds, and a failure gives an empty string.
	return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

std::string trackSummary(const std::string& file, const TrackCues& cues)
{
	const AudioAnalysis& analysis = cues.analysis();
	char text[200];
	const double minutes = std::floor(analysis.seconds / 60.0);
	const int length = std::snprintf(text, sizeof text, "%s: %.0f:%04.1f", file.c_str(), minutes,
		analysis.seconds - 60.0 * minutes);
	std::string line(text, static_cast<std::size_t>(std::max(length, 0)));
	const BeatGrid& grid = cues.grid();
	std::snprintf(text, sizeof text, ", %.1f bpm", grid.typicalBpm());
	line += text;
	const std::vector<double>& curve = analysis.song.curve.bpm;
	// minmax_element on an empty curve would return the end, which must not be dereferenced.
	if (!curve.empty()) {
		const auto [slowest, fastest] = std::minmax_element(curve.begin(), curve.end());
		// A curve that wanders by a hair is a steady tempo.
		if (*fastest > *slowest * 1.02) {
			std::snprintf(text, sizeof text, ", %.1f to %.1f", *slowest, *fastest);
			line += text;
		}
	}
	double first = 0.0;
	// One bar from just before the start is enough to meet a downbeat; one at -0.005 s is reported
	// as 0.00.
	for (const GridBeat& beat : grid.beatsBetween(-kHeardAtTheStart, grid.secondsAt(grid.beatAt(-kHeardAtTheStart) + grid.beatsPerBar()))) {
		if (beat.downbeat) {
			first = std::max(0.0, beat.seconds);
			break;
		}
	}
	std::snprintf(text, sizeof text, " (%zu beats tracked, confidence %.2f), first downbeat at %.2f s",
		analysis.song.beatsTracked, analysis.song.confidence, first);
	line += text;
	return line;
}

// The small subtraction keeps a product a hair above a whole number from adding a frame:
// 300.0000001 gives 300, while 300.3 gives 301. An empty track still gets one frame.
long framesCovering(double seconds, double fps)
{
	// A frame shows the moment it starts at, so the last one starts before the track ends.
	return std::max(1L, static_cast<long>(std::ceil(seconds * fps - 1e-6)));
}

}  // namespace tools::audio
