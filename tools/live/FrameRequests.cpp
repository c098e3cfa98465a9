#include "tools/live/FrameRequests.h"

namespace tools::live {

std::vector<OscRequest> requestsToObey(std::vector<OscRequest> arrived)
{
	std::size_t lastPreset = arrived.size();
	for (std::size_t at = 0; at < arrived.size(); ++at) {
		if (arrived[at].kind == OscRequest::Kind::Preset)
			lastPreset = at;
	}
	std::vector<OscRequest> obeyed;
	bool tapped = false;
	for (std::size_t at = 0; at < arrived.size(); ++at) {
		const OscRequest::Kind kind = arrived[at].kind;
		if ((kind == OscRequest::Kind::Preset && at != lastPreset) || (kind == OscRequest::Kind::Tap && tapped))
			continue;
		tapped = tapped || kind == OscRequest::Kind::Tap;
		obeyed.push_back(std::move(arrived[at]));
	}
	return obeyed;
}

}  // namespace tools::live
