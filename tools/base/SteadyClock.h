#pragma once
// Seconds on a clock that only runs forward at the wall's pace, whatever the system's time of day
// does: what the moments a user taps are measured on. A function, so a test can hold the time.

#include <chrono>
#include <functional>

namespace tools {

using SteadyClock = std::function<double()>;

inline double steadySeconds()
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace tools
