#pragma once
// What an OSC message asks of the view, read against the plugin's parameters:
//   /emberlich/param/<Name> f|i     a number parameter in its own units, an option by number
//   /emberlich/param/<Name> s       an option by its label
//   /emberlich/param/<Name> f f f   a colour
//   /emberlich/bpm f                a tempo, as if typed
//   /emberlich/tap                  a tap on the tap button, timed when it came
//   /emberlich/preset s             a preset to load, by its name in the view's preset folders
// Names as `emberlich info` shows them, any case, with underscores for spaces if need be.

#include "host/ParamDesc.h"
#include "tools/base/TempoLimits.h"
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
	double tapped = 0.0;   // Tap: when it came, on the OSC server's clock
	std::string preset;    // Preset: the name, without a folder
};

// None with the problem, starting with the message's address (at most 80 characters of it).
// Pure: a preset's name is checked, but no file is looked at.
std::optional<OscRequest> readOscRequest(const OscMessage& message, const std::vector<host::ParamDesc>& params,
	std::string* error);

}  // namespace tools::live
