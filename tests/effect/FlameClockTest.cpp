// The effect's clocks and noise drifts after the long runs installations make: a week on, each
// frame still moves them by its step, and the drifts stay small enough for float precision.

#include "effect/FlameClock.h"
#include "effect/NoiseDrift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace emberlich {
namespace {

constexpr double kWeek = 7.0 * 24.0 * 3600.0;  // seconds
constexpr double kFrame = 1.0 / 60.0;          // seconds
constexpr double kSpinRadiansPerSecond = 1.2;  // at Auto Spin 1
constexpr double kPi = 3.141592653589793;

TEST(FlameClock, AWeekOnEveryFrameStillAdvancesByItsStep)
{
	struct Case {
		const char* name;
		double speed;
		double autoSpin;
	};
	const Case cases[] = {
		{"defaults", 0.6, 0.0},
		{"fastest, spinning", 3.0, 1.0},
		{"slow, spinning back", 0.05, -1.0},
	};
	for (const Case& c : cases) {
		FlameClock clock;
		clock.advance(kWeek, c.speed, c.autoSpin);
		for (int frame = 0; frame < 120; ++frame) {
			const FlameClock before = clock;
			clock.advance(kFrame, c.speed, c.autoSpin);
			const std::string where = std::string(c.name) + ", frame " + std::to_string(frame);
			EXPECT_NEAR(clock.time - before.time, c.speed * kFrame, 1e-3 * c.speed * kFrame) << where;
			const double turned = std::remainder(clock.spin - before.spin, 2.0 * kPi);
			const double wantTurn = c.autoSpin * kSpinRadiansPerSecond * kFrame;
			EXPECT_NEAR(turned, wantTurn, 1e-3 * std::abs(wantTurn)) << where;
			EXPECT_LE(std::abs(clock.spin), kPi) << where;
		}
	}
}

// Each drift component as the shader gets it (a float) moves per frame by what the exact
// double arithmetic says, to within 1e-5 of a noise unit (a two-thousandth of a texel).
TEST(NoiseDrift, AWeekOnTheFloatsTheShaderGetsStillMoveByTheStep)
{
	const Vec3 wind = {-0.6f, 0.0f, 0.8f};
	auto components = [](const NoiseDrifts& d) {
		return std::vector<double>{d.surface.x, d.surface.y, d.surface.z, d.tongue.x, d.tongue.y, d.tongue.z,
			d.billow.x, d.billow.y, d.billow.z, d.swirl.x, d.swirl.y, d.swirl.z, d.warp.x, d.warp.y, d.warp.z,
			d.streak.x, d.streak.y, d.streak.z, d.ripple.x, d.ripple.y, d.ripple.z, d.trailWander, d.hueShift};
	};
	// Per unit of effect time: below one second nothing is reduced.
	const std::vector<double> rates = components(noiseDrifts(1.0, wind));
	const double periods[] = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 1, 1, 1, 1, 1, 1, 1, 1,
		1, 1, 1};

	const double speed = 0.6;
	const double step = speed * kFrame;
	double time = speed * kWeek;
	std::vector<double> before = components(noiseDrifts(time, wind));
	for (int frame = 0; frame < 120; ++frame) {
		time += step;
		const std::vector<double> now = components(noiseDrifts(time, wind));
		for (std::size_t i = 0; i < now.size(); ++i) {
			EXPECT_LE(std::abs(now[i]), periods[i] / 2.0) << "component " << i;
			const double moved = std::remainder(now[i] - before[i], periods[i]);
			EXPECT_NEAR(moved, rates[i] * step, 1e-5) << "component " << i << ", frame " << frame;
		}
		before = now;
	}
}

TEST(NoiseDrift, ShortTimesGiveTimeTimesRateUnreduced)
{
	const NoiseDrifts d = noiseDrifts(2.0, {0.6f, 0.8f, 0.0f});
	EXPECT_NEAR(d.surface.x, -0.6 * 2.0 * 0.04, 1e-7);
	EXPECT_NEAR(d.surface.y, -2.0 * 0.055 - 0.8 * 2.0 * 0.04, 1e-7);
	EXPECT_NEAR(d.tongue.y, -2.0 * 0.09 - 0.8 * 2.0 * 0.07, 1e-7);
	EXPECT_NEAR(d.streak.y, -2.0 * 0.12 - 0.8 * 2.0 * 0.04, 1e-7);
	EXPECT_NEAR(d.trailWander, 0.1, 1e-7);
	EXPECT_NEAR(d.hueShift, 0.1, 1e-7);
}

}  // namespace
}  // namespace emberlich
