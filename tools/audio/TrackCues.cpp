#include "tools/audio/TrackCues.h"

namespace tools::audio {

TrackCues::TrackCues(AudioAnalysis analysis, const CueOptions& options)
	: analysis_(std::move(analysis)), gain_(options.gain)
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

std::optional<BeatCue> TrackCues::beatAt(double seconds) const
{
	if (!grid_)
		return std::nullopt;
	return BeatCue{ static_cast<float>(grid_->bpm()), static_cast<float>(grid_->barPhaseAt(seconds)) };
}

}  // namespace tools::audio
