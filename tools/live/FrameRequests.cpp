/*
 * Finds the last preset's index, then moves over everything but the earlier presets, in order.
 */
#include "tools/live/FrameRequests.h"

namespace tools::live {

std::vector<OscRequest> requestsToObey(std::vector<OscRequest> arrived)
{
	// The size stands for no preset, an index the second loop does not reach.
	std::size_t lastPreset = arrived.size();
	for (std::size_t at = 0; at < arrived.size(); ++at) {
		if (arrived[at].kind == OscRequest::Kind::Preset)
			lastPreset = at;
	}
	std::vector<OscRequest> obeyed;
	for (std::size_t at = 0; at < arrived.size(); ++at) {
		if (arrived[at].kind != OscRequest::Kind::Preset || at == lastPreset)
			obeyed.push_back(std::move(arrived[at]));
	}
	return obeyed;
}

}  // namespace tools::live
