#pragma once
// What an OSC message asks of the view, read against the plugin's parameters:
//   /emberlich/param/<Name> f|i     a number parameter in its own units, an option by number
//   /emberlich/param/<Name> s       an option by its label
//   /emberlich/param/<Name> f f f   a colour
//   /emberlich/bpm f                a tempo, as if typed
//   /emberlich/tap                  a tap on the tap button
//   /emberlich/preset s             a preset file to load
// Names as `emberlich info` shows them, any case, with underscores for spaces if need be.

#include "host/ParamDesc.h"
#include "tools/live/OscServer.h"
#include "tools/params/ParamSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace tools::live {

struct OscRequest {
	enum class Kind { Param, Bpm, Tap, Preset };
	Kind kind = Kind::Tap;
	ParamSetting setting;  // Param
	float bpm = 0.0f;      // Bpm
	std::string preset;    // Preset: the file
};

// The BPM field's range; /emberlich/bpm keeps to it too.
constexpr float kSlowestBpm = 20.0f;
constexpr float kFastestBpm = 300.0f;

// None with the problem, starting with the message's address.
std::optional<OscRequest> readOscRequest(const OscMessage& message, const std::vector<host::ParamDesc>& params,
	std::string* error);

}  // namespace tools::live
