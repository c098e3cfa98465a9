#pragma once
// A render's schedule from what its command line names: a preset file, --set texts and a keys
// file, layered in that order over the plugin's defaults.

#include "host/ParamDesc.h"
#include "tools/params/ParamSchedule.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// What a render's settings come from, as given on its command line.
struct ScheduleSources {
	std::string presetFile;         // empty: none
	std::vector<std::string> sets;  // "NAME=VALUE" and "NAME=A..B"
	std::string keysFile;           // empty: none
};

// The schedule for a render whose last written frame is at `lastFrameSeconds`. None with an
// error naming the file, the parameter and the key, or the --set text, that does not fit.
std::optional<ParamSchedule> buildSchedule(const std::vector<host::ParamDesc>& params, const ScheduleSources& sources,
	double lastFrameSeconds, std::string* error);

}  // namespace tools
