// What a track tells each frame: the user's tempo, first beat and offset laid over the tracked grid.

#include "GrooveStrikes.h"
#include "tools/audio/TrackCues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace tools::audio;
using tools::BeatCue;

// The user's tempo is placed on the kicks as the tracked one is, or keeps the tracked downbeat
// where no kicks were heard; --first-beat places the grid by hand; the offset moves every beat.
TEST(TrackCuesTest, TempoFirstBeatAndOffsetMoveTheTrackedGrid)
{
	AudioAnalysis analysis;
	analysis.seconds = 20.0;
	analysis.grid = BeatGrid{ 0.5, 1.25 };
	AudioAnalysis withKicks = analysis;
	withKicks.strikes = grooveStrikes(1.0, true);
	struct Case {
		const char* name;
		const AudioAnalysis* analysis;
		CueOptions options;
		double at;
		float bpm;
		float phase;
	};
	const Case cases[] = {
		{ "tracked", &analysis, CueOptions{}, 1.25 + 0.5, 120.0f, 0.25f },
		{ "before the first downbeat", &analysis, CueOptions{}, 0.25, 120.0f, 0.5f },
		{ "tempo given, no kicks", &analysis, CueOptions{ 1.0, 60.0, 0.0, std::nullopt }, 1.25 + 2.0, 60.0f, 0.5f },
		{ "tempo given, on the kicks", &withKicks, CueOptions{ 1.0, 120.0, 0.0, std::nullopt }, 1.0 + 2.0, 120.0f, 0.0f },
		{ "first beat given", &withKicks, CueOptions{ 1.0, std::nullopt, 0.0, 0.75 }, 0.75 + 1.0, 120.0f, 0.5f },
		{ "tempo and first beat given", &withKicks, CueOptions{ 1.0, 100.0, 0.0, 0.3 }, 0.3 + 1.2, 100.0f, 0.5f },
		{ "offset later", &analysis, CueOptions{ 1.0, std::nullopt, 0.1, std::nullopt }, 1.35, 120.0f, 0.0f },
		{ "first beat and offset", &analysis, CueOptions{ 1.0, std::nullopt, -0.1, 0.75 }, 0.65, 120.0f, 0.0f },
	};
	for (const Case& c : cases) {
		const TrackCues cues(*c.analysis, c.options);
		const std::optional<BeatCue> cue = cues.beatAt(c.at);
		ASSERT_TRUE(cue) << c.name;
		EXPECT_FLOAT_EQ(cue->bpm, c.bpm) << c.name;
		EXPECT_NEAR(std::remainder(cue->barPhase - c.phase, 1.0), 0.0, 1e-4) << c.name;
	}
	analysis.grid.reset();
	EXPECT_FALSE(TrackCues(analysis, CueOptions{}).beatAt(1.0)) << "no beats and no tempo: no beat information";
	EXPECT_FALSE(TrackCues(analysis, CueOptions{ 1.0, std::nullopt, 0.0, 2.0 }).beatAt(1.0))
		<< "a first beat without a tempo: no beat information";
	const std::optional<BeatCue> given = TrackCues(analysis, CueOptions{ 1.0, 90.0, 0.0, std::nullopt }).beatAt(0.0);
	ASSERT_TRUE(given);
	EXPECT_FLOAT_EQ(given->barPhase, 0.0f) << "a given tempo alone starts its bars with the track";
}

}  // namespace
