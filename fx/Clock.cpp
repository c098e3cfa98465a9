#include "fx/Clock.h"

#include "ffgl/FixedStep.h"

#include <chrono>
#include <cstdlib>

namespace fx {
namespace {

constexpr double kNotRead = -2.0;
constexpr double kAbsent = -1.0;
double gFixedStep = kNotRead;

}  // namespace

double secondsNow()
{
	using Steady = std::chrono::steady_clock;
	// A function-local static is initialised exactly once, even when first used from two threads.
	static const Steady::time_point epoch = Steady::now();
	const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - epoch);
	return static_cast<double>(elapsed.count()) * 1e-9;
}

double fixedStepSetting()
{
	if (gFixedStep == kNotRead) {
		const char* text = std::getenv(ffgl::kFixedStepVariable);
		gFixedStep = text ? std::strtod(text, nullptr) : kAbsent;
	}
	return gFixedStep;
}

}  // namespace fx
