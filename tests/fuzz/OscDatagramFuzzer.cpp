// libFuzzer target: one UDP datagram as the view reads it, without the socket: liblo takes it
// apart (bundles opened), each message is read against the real plugin's parameters, and the
// frame's share of the requests is taken. Nothing may crash, and every complaint must be fit
// to print: short, with no control character.

#include "FuzzParams.h"

#include "tools/live/FrameRequests.h"
#include "tools/live/OscRequests.h"
#include "tools/live/OscServer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	fuzz::pluginParams();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	const std::vector<host::ParamDesc>& params = fuzz::pluginParams();
	// liblo reads the datagram where it lies; a copy of just its bytes lets ASan see any overrun.
	const std::vector<std::uint8_t> datagram(data, data + size);
	std::vector<tools::live::OscRequest> arrived;
	tools::live::readDatagram(
		datagram.data(), datagram.size(),
		[&](const tools::live::OscMessage& message) {
			std::string error;
			std::optional<tools::live::OscRequest> request = tools::live::readOscRequest(message, params, &error);
			if (!request) {
				fuzz::checkMessage("readOscRequest", error);
				return;
			}
			for (const tools::ParamValue& value : request->setting.values) {
				if (value.index >= params.size() || !std::isfinite(value.value)) {
					std::fprintf(stderr, "fuzzer: a parameter request out of the table or not finite\n");
					std::abort();
				}
			}
			arrived.push_back(std::move(*request));
		},
		[](const std::string& problem) { fuzz::checkMessage("the datagram's complaint", problem); });
	int tapsArrived = 0;
	for (const tools::live::OscRequest& request : arrived)
		tapsArrived += request.kind == tools::live::OscRequest::Kind::Tap ? 1 : 0;
	const std::vector<tools::live::OscRequest> obeyed = tools::live::requestsToObey(std::move(arrived));
	int presets = 0;
	int taps = 0;
	for (const tools::live::OscRequest& request : obeyed) {
		presets += request.kind == tools::live::OscRequest::Kind::Preset ? 1 : 0;
		taps += request.kind == tools::live::OscRequest::Kind::Tap ? 1 : 0;
		if (request.kind == tools::live::OscRequest::Kind::Preset && request.preset.find('/') != std::string::npos) {
			std::fprintf(stderr, "fuzzer: a preset name with a folder in it\n");
			std::abort();
		}
	}
	// Of several presets in one frame only the last loads; every tap counts, each timed when it
	// came, so the tempo they give does not depend on how they fell into frames.
	if (presets > 1 || taps != tapsArrived) {
		std::fprintf(stderr, "fuzzer: %d presets and %d of %d taps in one frame\n", presets, taps, tapsArrived);
		std::abort();
	}
	return 0;
}
