#include "tools/audio/TrackCues.h"

namespace tools::audio {

TrackCues::TrackCues(AudioAnalysis analysis, const CueOptions& options)
	: analysis_(std::move(analysis)), gain_(options.gain)
{
	std::optional<BeatGrid> grid = analysis_.grid;
	if (options.bpm)
		// Without tracked beats a given tempo still needs a downbeat: the start of the track.
		grid = grid ? grid->withBpm(*options.bpm) : BeatGrid{ 60.0 / *options.bpm, 0.0 };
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
