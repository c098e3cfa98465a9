// One steady grid fitted to a tracker's beats: tempo and phase from rough beat lists.

#include "tools/audio/BeatGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace {

using namespace tools::audio;

// Beat lists as a tracker gives them, against the grid they came from: 125 bpm, a beat at 0.3 s.
TEST(BeatGridFit, TempoAndPhaseComeBackFromRoughBeatLists)
{
	constexpr double kPeriod = 0.48;
	constexpr double kPhase = 0.3;
	struct Case {
		const char* name;
		double from;        // seconds: the first beat the tracker reported
		double to;
		double jitter;      // seconds, uniform either way
		double missing;     // part of the beats left out
		double strays;      // extra beats off the grid, per beat
		double wandering = 0.0;  // seconds at the start when the tracker follows a wrong tempo
	};
	const Case cases[] = {
		{ "clean", 0.3, 30.0, 0.0, 0.0, 0.0 },
		{ "jitter of 20 ms", 0.3, 30.0, 0.02, 0.0, 0.0 },
		{ "a third of the beats missing", 0.3, 30.0, 0.01, 0.33, 0.0 },
		{ "stray beats between", 0.3, 30.0, 0.01, 0.0, 0.15 },
		{ "tracker locked after 20 s", 20.0, 40.0, 0.01, 0.1, 0.0 },
		{ "five minutes", 4.0, 300.0, 0.015, 0.1, 0.05 },
		{ "a wrong tempo before the tracker locked", 3.0, 6.5, 0.01, 0.0, 0.0, 3.0 },
	};
	for (const Case& c : cases) {
		std::mt19937 random(7);
		std::uniform_real_distribution<double> unit(0.0, 1.0);
		std::vector<double> beats;
		// Before it locks a tracker may follow a tempo of its own, as aubio does for its first beats.
		for (double at = 1.2; at < c.wandering; at += kPeriod * 1.15)
			beats.push_back(at);
		for (double at = kPhase; at < c.to; at += kPeriod) {
			if (at < c.from - 1e-9)
				continue;
			if (unit(random) >= c.missing)
				beats.push_back(at + (unit(random) * 2.0 - 1.0) * c.jitter);
			if (unit(random) < c.strays)
				beats.push_back(at + kPeriod * (0.3 + 0.4 * unit(random)));
		}
		std::sort(beats.begin(), beats.end());
		const std::optional<BeatFit> fit = fitBeats(beats);
		ASSERT_TRUE(fit) << c.name;
		EXPECT_NEAR(fit->period, kPeriod, kPeriod * 0.002) << c.name;
		// Extended back to the start of the track, the grid still lands on the beats.
		const double backAtStart = fit->firstBeat - std::round((fit->firstBeat - kPhase) / fit->period) * fit->period;
		EXPECT_NEAR(backAtStart, kPhase, 0.01) << c.name;
		const double off = std::remainder(fit->firstBeat - kPhase, kPeriod);
		EXPECT_NEAR(off, 0.0, 0.01) << c.name;
	}
}

// What aubio reported for clicks every 0.5 s from 1.025 s: three beats at a tempo of its own
// before it locked on the fourth.
TEST(BeatGridFit, BeatsBeforeTheTrackerLockedAreLeftOut)
{
	const std::optional<BeatFit> fit = fitBeats({ 1.5873, 2.1402, 2.6930, 3.0245, 3.5198, 4.0151, 4.5265 });
	ASSERT_TRUE(fit);
	EXPECT_NEAR(fit->period, 0.5, 0.01);
	EXPECT_NEAR(std::remainder(fit->firstBeat - 1.025, fit->period), 0.0, 0.02);
	EXPECT_EQ(fit->beatsUsed, 4);
}

TEST(BeatGridFit, TooFewBeatsGiveNoGrid)
{
	EXPECT_FALSE(fitBeats({}));
	EXPECT_FALSE(fitBeats({ 1.0, 1.5, 2.0 }));
}

}  // namespace
