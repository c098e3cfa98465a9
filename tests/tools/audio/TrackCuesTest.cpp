// What a track tells each frame: the user's tempo, first beat and offset laid over the tracked beats.

#include "tools/audio/TrackCues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace tools::audio;
using tools::BeatCue;

// Tracked beats half a second apart from 1.25 s, the first starting a bar, that quicken to
// 0.4 s after the eighth; no onsets, so a given tempo has nothing to be placed on.
AudioAnalysis trackedAnalysis()
{
	std::vector<double> beats;
	double at = 1.25;
	for (int beat = 0; beat < 16; ++beat) {
		beats.push_back(at);
		at += beat < 8 ? 0.5 : 0.4;
	}
	AudioAnalysis analysis;
	analysis.seconds = 20.0;
	analysis.song.grid = BeatGrid(beats, 0);
	return analysis;
}

// The tracked beats carry their own tempo; a given tempo with a first beat is wholly by hand, and
// alone starts its bars with the track where no onsets place it; --first-beat alone numbers the
// tracked beats from the one nearest it and moves them onto it; the offset moves every beat.
TEST(TrackCuesTest, TempoFirstBeatAndOffsetMoveTheTrackedBeats)
{
	const AudioAnalysis analysis = trackedAnalysis();
	struct Case {
		const char* name;
		CueOptions options;
		double at;
		float bpm;
		float phase;
	};
	const Case cases[] = {
		{ "tracked", CueOptions{}, 1.25 + 0.5, 120.0f, 0.25f },
		{ "tracked, quicker later", CueOptions{}, 1.25 + 4.0 + 0.4, 150.0f, 0.25f },
		{ "before the first beat", CueOptions{}, 0.25, 120.0f, 0.5f },
		{ "past the last beat", CueOptions{}, 1.25 + 4.0 + 7 * 0.4 + 0.8, 150.0f, 0.25f },
		{ "tempo given, no onsets", CueOptions{ 1.0, 60.0, 0.0, std::nullopt }, 2.0, 60.0f, 0.5f },
		{ "first beat given", CueOptions{ 1.0, std::nullopt, 0.0, 1.8 }, 1.8 + 0.5, 120.0f, 0.25f },
		{ "tempo and first beat given", CueOptions{ 1.0, 100.0, 0.0, 0.3 }, 0.3 + 1.2, 100.0f, 0.5f },
		{ "offset later", CueOptions{ 1.0, std::nullopt, 0.1, std::nullopt }, 1.35, 120.0f, 0.0f },
		{ "first beat and offset", CueOptions{ 1.0, std::nullopt, -0.1, 1.75 }, 1.65, 120.0f, 0.0f },
	};
	for (const Case& c : cases) {
		const TrackCues cues(analysis, c.options);
		const BeatCue cue = cues.beatAt(c.at);
		EXPECT_NEAR(cue.bpm, c.bpm, 1e-3) << c.name;
		EXPECT_NEAR(std::remainder(cue.barPhase - c.phase, 1.0), 0.0, 1e-4) << c.name;
	}
}

}  // namespace
