#include "tools/analyse/FrameTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::audio {
namespace {

// Cut, not rounded, to four places: a phase just below 1 must not read as 1.0000, which would
// put the wrap a frame late.
double phaseCell(double phase)
{
	return std::floor(phase * 1e4) / 1e4;
}

}  // namespace

std::string frameTable(const TrackOverview& overview, double fps)
{
	std::string table = "seconds";
	for (AudioBand band : kShownBands)
		table += std::string(",") + audioBandName(band);
	table += ",level,beat_phase,bar_phase,bpm,confidence\n";
	const BeatGrid& grid = overview.cues.grid();
	const SongBeats& song = overview.cues.analysis().song;
	const long frames = overview.framesFor(fps);
	char cell[32];
	for (long frame = 0; frame < frames; ++frame) {
		const double seconds = static_cast<double>(frame) / fps;
		std::snprintf(cell, sizeof cell, "%.4f", seconds);
		table += cell;
		for (AudioBand band : kShownBands) {
			std::snprintf(cell, sizeof cell, ",%.4f", overview.bandLevelAt(band, seconds));
			table += cell;
		}
		std::snprintf(cell, sizeof cell, ",%.4f", overview.cues.levelAt(seconds));
		table += cell;
		std::snprintf(cell, sizeof cell, ",%.4f,%.4f", phaseCell(grid.beatPhaseAt(seconds)),
			phaseCell(grid.barPhaseAt(seconds)));
		table += cell;
		// Below 0 the beats land less on the onsets than between them: no surer than at 0.
		std::snprintf(cell, sizeof cell, ",%.2f,%.2f", grid.bpmAt(seconds),
			std::clamp(song.confidenceAt(seconds), 0.0, 1.0));
		table += cell;
		table += '\n';
	}
	return table;
}

}  // namespace tools::audio
