/*
 * Derives the effect step from fps; below 10 fps the cap holds.
 */
#include "tools/base/Timing.h"

#include <algorithm>

namespace tools {

double FrameTiming::step() const
{
	return std::min(1.0 / fps, kLargestPluginStep);
}

}  // namespace tools
