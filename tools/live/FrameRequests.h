#pragma once
// What one frame does with the OSC requests that arrived since the last: parameters, tempos and
// taps (each timed when it came, so several in one frame still make intervals) in the order they
// came, but only the last preset asked for, since each costs a file read on the frame's own time
// and only the last would be seen anyway.

#include "tools/live/OscRequests.h"

#include <vector>

namespace tools::live {

std::vector<OscRequest> requestsToObey(std::vector<OscRequest> arrived);

}  // namespace tools::live
