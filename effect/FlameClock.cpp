#include "effect/FlameClock.h"

#include <cmath>

namespace emberlich {
namespace {

constexpr double kSpinRadiansPerSecond = 1.2;  // at Auto Spin 1
constexpr double kFullTurn = 6.283185307179586;

}  // namespace

void FlameClock::advance(double dt, double speed, double autoSpin)
{
	time += speed * dt;
	spin = std::remainder(spin + autoSpin * dt * kSpinRadiansPerSecond, kFullTurn);
}

}  // namespace emberlich
