/*
 * Admits up to kPerSecond complaints in a window and counts the rest; admit and leftOut both roll
 * the window first, so a closed window's count moves to toReport_ either way.
 */
#include "tools/live/ComplaintLimit.h"

namespace tools::live {

void ComplaintLimit::roll(double seconds)
{
	if (seconds - windowStart_ < 1.0)
		return;
	toReport_ += leftOut_;
	leftOut_ = 0;
	shown_ = 0;
	windowStart_ = seconds;
}

bool ComplaintLimit::admit(double seconds)
{
	roll(seconds);
	if (shown_ < kPerSecond) {
		++shown_;
		return true;
	}
	++leftOut_;
	return false;
}

std::optional<std::string> ComplaintLimit::leftOut(double seconds)
{
	roll(seconds);
	if (toReport_ == 0)
		return std::nullopt;
	const long count = toReport_;
	toReport_ = 0;
	return std::to_string(count) + " more OSC problem" + (count == 1 ? "" : "s") + " left out";
}

}  // namespace tools::live
