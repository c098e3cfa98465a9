#pragma once
// What a render sends the plugin frame by frame, worked out in-process from its command line by
// the render's own planning (ClipValues), against the real plugin's parameter table.

#include "tools/base/Timing.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A parameter's host name (a colour's channels by their own names) to one value per written frame.
using Series = std::map<std::string, std::vector<float>>;

// What a render sends the plugin for each written frame: the parameters' values and the host's
// beat information (none without a track's beat grid).
struct PlannedRender {
	Series values;
	std::vector<std::optional<tools::BeatCue>> beats;
};

// `args` as after "emberlich render"; the files it names are read from `folder`. Fails the
// current test when the command line or its files are refused.
PlannedRender plannedRender(const std::vector<std::string>& args, const std::string& folder);
// The values of plannedRender.
Series plannedValues(const std::vector<std::string>& args, const std::string& folder);
