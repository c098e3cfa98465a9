#pragma once
// A steady clock a test holds still and moves by hand, and a wait on a condition with a generous
// limit: what the tests of things timed on the wall clock share, so none of them sleeps and hopes.

#include "tools/base/SteadyClock.h"

#include <atomic>
#include <chrono>
#include <thread>

// The clock reads `now`, wherever the test put it, and counts how often it was read.
struct HeldClock {
	explicit HeldClock(double start = 0.0) : now(start) {}

	std::atomic<double> now;
	std::atomic<int> reads{ 0 };

	tools::SteadyClock reader()
	{
		return [this] {
			++reads;
			return now.load();
		};
	}
};

// True once `done` holds, false after a generous minute.
template <typename Condition>
bool waitFor(Condition done)
{
	const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
	while (!done()) {
		if (std::chrono::steady_clock::now() > limit)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return true;
}
