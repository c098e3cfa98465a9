#include "tools/audio/TrackCues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::audio {

TrackCues::TrackCues(AudioAnalysis analysis, const CueOptions& options)
	: analysis_(std::move(analysis)), gain_(options.gain), tempoGiven_(options.bpm.has_value())
{
	std::optional<BeatGrid> grid = analysis_.grid;
	if (options.bpm) {
		const double period = 60.0 / *options.bpm;
		// The kicks place a given tempo's beats and bars as they place the tracked one's; without
		// kicks the tracked downbeat stays, and without that the bars start with the track.
		if (const std::optional<BeatFit> onKicks = phaseOnKicks(period, analysis_.strikes.kicks))
			grid = placeBars(*onKicks, analysis_.strikes);
		else
			grid = grid ? grid->withBpm(*options.bpm) : BeatGrid{ period, 0.0 };
	}
	if (grid && options.firstBeat)
		grid = BeatGrid{ grid->period, *options.firstBeat };
	if (grid)
		grid_ = grid->shiftedBy(options.beatOffset);
}

std::optional<std::string> TrackCues::rangeWarning() const
{
	if (tempoGiven_ || !analysis_.bpmLeftOut)
		return std::nullopt;
	char instead[120];
	if (analysis_.grid)
		std::snprintf(instead, sizeof instead, "the grid takes %.1f bpm, which fits its kicks less well",
			analysis_.grid->bpm());
	else
		std::snprintf(instead, sizeof instead, "no tempo in the range fits it and Beat Pulse keeps the plugin's own tempo");
	char text[300];
	const int length = std::snprintf(text, sizeof text,
		"the track beats at %.1f bpm, outside --bpm-range %g:%g: %s; widen the range or give --bpm",
		*analysis_.bpmLeftOut, analysis_.tempos.slowest, analysis_.tempos.fastest, instead);
	return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

std::optional<BeatCue> TrackCues::beatAt(double seconds) const
{
	if (!grid_)
		return std::nullopt;
	return BeatCue{ static_cast<float>(grid_->bpm()), static_cast<float>(grid_->barPhaseAt(seconds)) };
}

std::string trackSummary(const std::string& file, const TrackCues& cues)
{
	const AudioAnalysis& analysis = cues.analysis();
	char text[200];
	const double minutes = std::floor(analysis.seconds / 60.0);
	const int length = std::snprintf(text, sizeof text, "%s: %.0f:%04.1f", file.c_str(), minutes,
		analysis.seconds - 60.0 * minutes);
	std::string line(text, static_cast<std::size_t>(std::max(length, 0)));
	if (const std::optional<BeatGrid>& grid = cues.grid()) {
		const double bar = grid->period * kBeatsPerBar;
		const double first = std::max(0.0, grid->downbeat - std::floor((grid->downbeat + kHeardAtTheStart) / bar) * bar);
		std::snprintf(text, sizeof text, ", %.1f bpm (%zu beats tracked, confidence %.2f), first downbeat at %.2f s",
			grid->bpm(), analysis.beats.size(), analysis.confidence, first);
		line += text;
	} else {
		line += ", no steady beat found";
	}
	return line;
}

long framesCovering(double seconds, double fps)
{
	// A frame shows the moment it starts at, so the last one starts before the track ends.
	return std::max(1L, static_cast<long>(std::ceil(seconds * fps - 1e-6)));
}

}  // namespace tools::audio
