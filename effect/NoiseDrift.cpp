#include "effect/NoiseDrift.h"

#include "effect/EffectUniforms.h"

#include <cmath>

namespace emberlich {
namespace {

// The noise volume repeats every 1.0 of its coordinates. A three-octave sum scales its
// coordinates by 1, 2.03 and 4.11, so an offset repeats it only once all three octaves have
// moved by whole units: every 100.
constexpr double kOctavePeriod = 1.0;
constexpr double kSumPeriod = 100.0;

struct DriftRate {
	double rise;      // head-local units per second, along -y
	double downwind;  // head-local units per second, along -wind
	double period;
};

constexpr DriftRate kSurface = {0.055, 0.04, kSumPeriod};
constexpr DriftRate kTongue = {0.09, 0.07, kSumPeriod};
constexpr DriftRate kBillow = {0.05, 0.03, kSumPeriod};
constexpr DriftRate kSwirl = {0.04, 0.025, kSumPeriod};
constexpr DriftRate kWarp = {0.03, 0.02, kOctavePeriod};
constexpr DriftRate kStreak = {0.12, 0.04, kOctavePeriod};
constexpr DriftRate kRipple = {0.08, 0.06, kOctavePeriod};
constexpr double kTrailWanderRate = 0.05;  // units per second on every axis
constexpr double kHueTurnsPerSecond = 0.05;

// x moved by a whole number of periods to within half a period of zero.
double reduced(double x, double period)
{
	return x - period * std::round(x / period);
}

Vec3 drift(double time, const Vec3& wind, const DriftRate& rate)
{
	const double along = time * rate.downwind;
	return Vec3{
		static_cast<float>(reduced(-wind.x * along, rate.period)),
		static_cast<float>(reduced(-time * rate.rise - wind.y * along, rate.period)),
		static_cast<float>(reduced(-wind.z * along, rate.period)),
	};
}

void setVec3(fx::gl::Uniform& uniform, const Vec3& v)
{
	uniform.setVec3(v.x, v.y, v.z);
}

}  // namespace

NoiseDrifts noiseDrifts(double time, const Vec3& wind)
{
	NoiseDrifts drifts;
	drifts.surface = drift(time, wind, kSurface);
	drifts.tongue = drift(time, wind, kTongue);
	drifts.billow = drift(time, wind, kBillow);
	drifts.swirl = drift(time, wind, kSwirl);
	drifts.warp = drift(time, wind, kWarp);
	drifts.streak = drift(time, wind, kStreak);
	drifts.ripple = drift(time, wind, kRipple);
	drifts.trailWander = static_cast<float>(reduced(time * kTrailWanderRate, kOctavePeriod));
	drifts.hueShift = static_cast<float>(reduced(time * kHueTurnsPerSecond, 1.0));
	return drifts;
}

void setNoiseDrifts(FireUniforms& at, const NoiseDrifts& drifts)
{
	setVec3(at.surfaceDrift, drifts.surface);
	setVec3(at.tongueDrift, drifts.tongue);
	setVec3(at.billowDrift, drifts.billow);
	setVec3(at.swirlDrift, drifts.swirl);
	setVec3(at.warpDrift, drifts.warp);
	setVec3(at.streakDrift, drifts.streak);
	setVec3(at.rippleDrift, drifts.ripple);
	at.trailWander.setFloat(drifts.trailWander);
	at.hueShift.setFloat(drifts.hueShift);
}

}  // namespace emberlich
