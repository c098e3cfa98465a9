#pragma once
// How many OSC complaints reach the terminal and the panel: a few a second, then a count of
// those left out, so a flood of bad messages neither buries the terminal nor hides the errors
// that come after it.

#include <optional>
#include <string>

namespace tools::live {

class ComplaintLimit {
public:
	static constexpr int kPerSecond = 10;

	// Whether a complaint at `seconds` (any steady clock) is shown; one that is not is counted.
	bool admit(double seconds);

	// Once the second in which some were left out has passed: "N more OSC problems left out";
	// none otherwise. Asked every frame, so the count is told even when the flood stops.
	std::optional<std::string> leftOut(double seconds);

private:
	void roll(double seconds);

	double windowStart_ = -1.0e300;
	int shown_ = 0;
	long leftOut_ = 0;    // in the current window
	long toReport_ = 0;   // from windows that have closed
};

}  // namespace tools::live
