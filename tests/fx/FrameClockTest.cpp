// The frame step and the beat position, as pure functions of an instance's clock record.

#include "fx/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace fx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FrameStep, MeasuredStepsAreClampedAndNeverNegative)
{
	struct Case {
		const char* name;
		double lastClock;
		double now;
		double fixedStep;
		double want;
	};
	const Case cases[] = {
		{"first frame", -1.0, 5.0, -1.0, 1.0 / 60.0},
		{"ordinary interval", 1.0, 1.02, -1.0, 0.02},
		{"stalled clock", 1.0, 1.0, -1.0, 0.0},
		{"two seconds apart", 1.0, 3.0, -1.0, 0.1},
		{"clock ran backwards", 2.0, 1.0, -1.0, 1.0 / 60.0},
		{"reading is not a number", 2.0, kNaN, -1.0, 1.0 / 60.0},
		{"fixed step", 1.0, 9.0, 0.02, 0.02},
		{"fixed step above the cap", -1.0, 9.0, 1.0, 0.1},
		{"fixed step of zero measures", 1.0, 1.05, 0.0, 0.05},
		{"negative fixed step measures", 1.0, 1.05, -3.0, 0.05},
	};
	for (const Case& c : cases) {
		FrameClock clock;
		clock.lastClock = c.lastClock;
		EXPECT_NEAR(frameStep(clock, c.now, c.fixedStep), c.want, 1e-12) << c.name;
		if (!std::isnan(c.now)) {
			EXPECT_EQ(clock.lastClock, c.now) << c.name << ": the reading is remembered";
		}
	}
}

TEST(BeatInfo, OutOfRangeAndNonFiniteValuesKeepThePreviousOnes)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case {
		const char* name;
		float bpm;
		float phase;
		float wantBpm;
		float wantPhase;
	};
	const Case cases[] = {
		{"ordinary", 128.0f, 0.5f, 128.0f, 0.5f},
		{"bpm 1000 is refused", 1000.0f, 0.25f, 100.0f, 0.25f},
		{"bpm 1 is refused", 1.0f, 0.25f, 100.0f, 0.25f},
		{"bpm 999 is taken", 999.0f, 0.25f, 999.0f, 0.25f},
		{"phase above one wraps", 100.0f, 1.25f, 100.0f, 0.25f},
		{"negative phase wraps", 100.0f, -0.25f, 100.0f, 0.75f},
		{"NaN keeps both", nan, nan, 100.0f, 0.1f},
		{"infinity keeps both", std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
			100.0f, 0.1f},
	};
	for (const Case& c : cases) {
		FrameClock clock;
		clock.bpm = 100.0f;
		clock.hostBarPhase = 0.1f;
		setBeatInfo(clock, c.bpm, c.phase);
		EXPECT_FLOAT_EQ(clock.bpm, c.wantBpm) << c.name;
		EXPECT_FLOAT_EQ(clock.hostBarPhase, c.wantPhase) << c.name;
	}
}

TEST(Beat, FirstFrameFollowsTheFreeTempo)
{
	FrameClock clock;
	const BeatPosition first = advanceBeat(clock, 1.0 / 60.0);
	EXPECT_NEAR(first.beat, 1.0 / 30.0, 1e-12);
	EXPECT_NEAR(first.barPhase, 1.0 / 120.0, 1e-7);
	EXPECT_FALSE(first.newBeat);
	EXPECT_FALSE(first.newBar);
}

// Each row is one frame: the host's phase that frame (none = no beat info sent) and what the
// frame must report. Rows run in order on one clock.
struct BeatFrame {
	float hostPhase;  // negative: the host sent nothing before this frame
	double dt;
	double wantBeat;
	bool wantNewBeat;
	bool wantNewBar;
};

void runBeatFrames(const char* name, float bpm, const std::vector<BeatFrame>& frames)
{
	FrameClock clock;
	clock.bpm = bpm;
	for (std::size_t i = 0; i < frames.size(); ++i) {
		const BeatFrame& f = frames[i];
		if (f.hostPhase >= 0.0f)
			setBeatInfo(clock, bpm, f.hostPhase);
		const BeatPosition got = advanceBeat(clock, f.dt);
		EXPECT_NEAR(got.beat, f.wantBeat, 1e-5) << name << ", frame " << i;
		EXPECT_EQ(got.newBeat, f.wantNewBeat) << name << ", frame " << i;
		EXPECT_EQ(got.newBar, f.wantNewBar) << name << ", frame " << i;
	}
}

TEST(Beat, HostPhaseTakesOverOnceItMovesAndCountsWraps)
{
	// A phase held at 0 never moves: the free tempo at the host's bpm (120: two beats a second).
	runBeatFrames("constant phase", 120.0f,
		{{0.0f, 0.25, 0.5, false, false}, {0.0f, 0.25, 1.0, true, false}, {0.0f, 0.5, 2.0, true, false}});

	// Moves from 0.2 to 0.9 (host takes over), then wraps to 0.1: a new bar.
	runBeatFrames("wrap", 120.0f,
		{{0.2f, 0.1, 0.2, false, false}, {0.9f, 0.1, 3.6, true, false}, {0.1f, 0.1, 4.4, true, true}});

	// 0.9 then 0.5: a step back of less than half a bar is no wrap; the beat moves back.
	runBeatFrames("backwards", 120.0f,
		{{0.2f, 0.1, 0.2, false, false}, {0.9f, 0.1, 3.6, true, false}, {0.5f, 0.1, 2.0, true, false}});

	// Once the host has moved the phase, a frame without movement stays on the host's beat
	// instead of returning to the free tempo.
	runBeatFrames("host beat stays", 120.0f,
		{{0.2f, 0.1, 0.2, false, false}, {0.3f, 0.1, 1.2, true, false}, {-1.0f, 5.0, 1.2, false, false}});
}

}  // namespace
}  // namespace fx
