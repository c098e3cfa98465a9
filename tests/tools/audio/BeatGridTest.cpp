// The beats a render sends: tracked beats at their own times, numbered into bars and carried on
// past both ends, and a steady grid given by hand.

#include "tools/audio/BeatGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace tools::audio;

// Beats 0.5 s apart from 2 s, then 0.4 s apart after the fourth; the first is the third beat
// of its bar.
BeatGrid changingGrid(int beatsPerBar = 4)
{
	return BeatGrid({ 2.0, 2.5, 3.0, 3.5, 3.9, 4.3, 4.7, 5.1 }, 2, beatsPerBar);
}

TEST(BeatGridTest, BeatsBarsAndTempoFollowTheBeatsAndCarryOnPastTheEnds)
{
	const BeatGrid grid = changingGrid();
	struct Case {
		const char* name;
		double seconds;
		double beat;  // the continuous count; multiples of 4 start bars
		double bpm;
	};
	const Case cases[] = {
		{ "the first beat", 2.0, 2.0, 120.0 },
		{ "between beats", 2.25, 2.5, 120.0 },
		{ "the first downbeat", 3.0, 4.0, 120.0 },
		{ "after the tempo changes", 4.1, 6.5, 150.0 },
		{ "before the first beat, at its tempo", 1.0, 0.0, 120.0 },
		{ "long before", -1.0, -4.0, 120.0 },
		{ "past the last beat, at its tempo", 5.9, 11.0, 150.0 },
	};
	for (const Case& c : cases) {
		EXPECT_NEAR(grid.beatAt(c.seconds), c.beat, 1e-9) << c.name;
		EXPECT_NEAR(grid.secondsAt(c.beat), c.seconds, 1e-9) << c.name;
		EXPECT_NEAR(grid.bpmAt(c.seconds), c.bpm, 1e-6) << c.name;
		const double bars = c.beat / 4.0;
		EXPECT_NEAR(grid.barPhaseAt(c.seconds), bars - std::floor(bars + 1e-9), 1e-9) << c.name;
	}
	const std::vector<GridBeat> beats = grid.beatsBetween(1.0, 4.3);
	ASSERT_EQ(beats.size(), 8u);
	const bool downbeats[] = { true, false, false, false, true, false, false, false };
	for (std::size_t i = 0; i < beats.size(); ++i)
		EXPECT_EQ(beats[i].downbeat, downbeats[i]) << "beat at " << beats[i].seconds;
	EXPECT_NEAR(beats.front().seconds, 1.0, 1e-9);
	EXPECT_NEAR(beats.back().seconds, 4.3, 1e-9);
}

TEST(BeatGridTest, ThreeFourTimeCountsBarsOfThreeAndTheHostFourBeats)
{
	const BeatGrid grid = BeatGrid::steady(0.5, 1.0, 3);
	EXPECT_NEAR(grid.barPhaseAt(1.5), 1.0 / 3.0, 1e-9);
	EXPECT_NEAR(grid.barPhaseAt(2.5), 0.0, 1e-9) << "the fourth beat starts the second bar";
	// The host counts four to a bar, so its pulse falls on every beat.
	EXPECT_NEAR(grid.hostPhaseAt(1.5), 0.25, 1e-9);
	EXPECT_NEAR(grid.hostPhaseAt(2.5), 0.75, 1e-9);
	EXPECT_NEAR(grid.cueAt(2.5).barPhase, 0.75f, 1e-6);
	EXPECT_FLOAT_EQ(grid.cueAt(2.5).bpm, 120.0f);
}

TEST(BeatGridTest, AFirstBeatByHandRenumbersAndMovesTheBeats)
{
	const BeatGrid moved = changingGrid().withDownbeatAt(2.45);
	EXPECT_NEAR(moved.secondsAt(0.0), 2.45, 1e-9) << "the beat nearest moves onto it";
	EXPECT_NEAR(moved.barPhaseAt(2.45), 0.0, 1e-9);
	EXPECT_NEAR(moved.bpmAt(4.05), 150.0, 1e-6) << "the tempo change moves with it";
	EXPECT_NEAR(changingGrid().shiftedBy(0.1).beatAt(3.1), 4.0, 1e-9);
}

TEST(BeatGridTest, TheTypicalTempoIsNotSwayedByBeatsPlacedEarlyAndLate)
{
	std::vector<double> beats;
	for (int beat = 0; beat < 40; ++beat)
		beats.push_back(beat * 0.5 + (beat % 2 == 0 ? 0.012 : -0.012));
	EXPECT_NEAR(BeatGrid(beats, 0).typicalBpm(), 120.0, 0.1);
}

}  // namespace
