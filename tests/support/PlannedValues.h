#pragma once
// What a render sends the plugin frame by frame, worked out in-process from its command line by
// the render's own planning (ClipValues), against the real plugin's parameter table.

#include <map>
#include <string>
#include <vector>

// A parameter's host name (a colour's channels by their own names) to one value per written frame.
using Series = std::map<std::string, std::vector<float>>;

// `args` as after "emberlich render"; the files it names are read from `folder`. Fails the
// current test when the command line or its files are refused.
Series plannedValues(const std::vector<std::string>& args, const std::string& folder);
