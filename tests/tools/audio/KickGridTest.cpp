// The beat grid laid on the kicks: the tracker's wrong tempos and phases brought back to the kicks' own,
// and bars started on the kick the music accents.

#include "GrooveStrikes.h"
#include "tools/audio/KickGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tools::audio;
using tools::kBeatsPerBar;

// Every tempo the tracker can mistake for the kicks' comes back to the kicks' own, at their
// phase: the offbeats, double time, half time, the three-against-two either way, and a tempo of
// its own that no ratio brings back. A range that leaves the kicks' tempo and its halves out
// gets a faster one with a beat on every kick, or none, never one with beats between the kicks;
// and says which it left out.
TEST(KickGridFit, TheTrackersWrongTemposAndPhasesComeBackToTheKicks)
{
	const Strikes strikes = grooveStrikes(1.0, true);
	struct Case {
		const char* name;
		BeatFit tracked;
		TempoRange range;
		double period;          // what the grid must take; 0: none
		double leftOut = 0.0;   // the period the range must be said to leave out; 0: none
	};
	const Case cases[] = {
		{ "on the offbeats", { 0.5, 1.25, 20 }, {}, 0.5 },
		{ "double time", { 0.25, 1.25, 40 }, { 70.0, 260.0 }, 0.5 },
		{ "half time", { 1.0, 1.0, 10 }, {}, 0.5 },
		{ "two-thirds of the tempo", { 0.75, 1.25, 14 }, {}, 0.5 },
		{ "three-halves of the tempo", { 1.0 / 3.0, 1.0, 30 }, {}, 0.5 },
		{ "four-thirds of the tempo", { 0.375, 1.1, 30 }, {}, 0.5 },
		{ "no tracked tempo", { 0.0, 0.0, 0 }, {}, 0.5 },
		{ "four-thirds, a range that leaves it out", { 0.375, 1.1, 30 }, { 100.0, 140.0 }, 0.5 },
		{ "a range that leaves only half time", { 0.5, 1.0, 20 }, { 40.0, 80.0 }, 1.0 },
		{ "a range that leaves only double time", { 0.5, 1.0, 20 }, { 200.0, 300.0 }, 0.25, 0.5 },
		{ "a range that leaves only four-thirds", { 0.375, 1.1, 30 }, { 150.0, 170.0 }, 0.0, 0.5 },
		{ "a range that leaves no tempo", { 0.5, 1.0, 20 }, { 150.0, 160.0 }, 0.0, 0.5 },
	};
	for (const Case& c : cases) {
		const KickFit fit = fitKicks(c.tracked, strikes.kicks, c.range);
		if (c.leftOut > 0.0) {
			ASSERT_TRUE(fit.periodLeftOut) << c.name;
			EXPECT_NEAR(*fit.periodLeftOut, c.leftOut, 1e-4) << c.name;
		} else {
			EXPECT_FALSE(fit.periodLeftOut) << c.name;
		}
		if (c.period == 0.0) {
			EXPECT_FALSE(fit.fit) << c.name << ": " << (fit.fit ? 60.0 / fit.fit->period : 0.0) << " bpm";
			continue;
		}
		ASSERT_TRUE(fit.fit) << c.name;
		EXPECT_NEAR(fit.fit->period, c.period, 1e-4) << c.name;
		EXPECT_NEAR(std::remainder(fit.fit->firstBeat - 1.0, fit.fit->period), 0.0, 1e-3) << c.name;
	}
	EXPECT_FALSE(fitKicks({ 0.5, 1.0, 20 }, {}, {}).fit) << "no kicks";
}

// The bar starts on a kick the music accents, else on the first kick the claps leave free.
TEST(KickGridFit, BarsStartOnTheFirstKickTheBackbeatLeavesFree)
{
	struct Case {
		const char* name;
		Strikes strikes;
		double downbeat;  // a time that must start a bar
	};
	const Case cases[] = {
		{ "claps on 2 and 4, music from beat 1", grooveStrikes(1.0, true), 1.0 },
		// The first kick falls on a clap: music that starts on the fourth beat leads into the bar.
		{ "claps on 2 and 4, music from beat 4", [] {
			 Strikes s = grooveStrikes(1.0, true);
			 s.kicks.insert(s.kicks.begin(), { 0.5, 1.0 });
			 s.backbeats.insert(s.backbeats.begin(), { 0.5, 1.0 });
			 return s;
		 }(), 1.0 },
		{ "no claps, a louder kick on 1", [] {
			 Strikes s = grooveStrikes(1.0, false, 2.0);
			 s.kicks.insert(s.kicks.begin(), { 0.5, 1.0 });
			 return s;
		 }(), 1.0 },
		{ "no claps, no accent", grooveStrikes(1.5, false), 1.5 },
	};
	for (const Case& c : cases) {
		// The fit starts a beat late, so the answer is not where it already was.
		const BeatGrid grid = placeBars(BeatFit{ 0.5, 2.0, 20 }, c.strikes);
		EXPECT_DOUBLE_EQ(grid.period, 0.5) << c.name;
		const double fromBarStart = std::remainder(grid.downbeat - c.downbeat, grid.period * kBeatsPerBar);
		EXPECT_NEAR(fromBarStart, 0.0, 1e-9) << c.name << ": downbeat at " << grid.downbeat;
	}
}

}  // namespace
