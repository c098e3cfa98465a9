#pragma once
// Presets and keyframes as JSON files. A preset is an object of parameter names to values; a
// keys file is an object of parameter names to lists of [seconds, value], or to
// {"keys": [...], "ease": "linear" | "smooth"}. A value is a number in the parameter's units,
// an option's label (or its number), or [r, g, b] for a colour.

#include "host/ParamDesc.h"
#include "tools/params/ParamKeys.h"
#include "tools/params/ParamSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// One channel of a keyed parameter (a colour gives three).
struct KeyedChannel {
	FFUInt32 index = 0;
	ParamTrack track;
};

// Files are read only when regular and at most 1 MiB (tools/base/SmallFile), their JSON only
// within limits (JsonEntries): a hostile file is refused, quoted in at most 80 characters.

// None with an error that names the file and the parameter.
std::optional<std::vector<ParamSetting>> readPreset(const std::string& path, const std::vector<host::ParamDesc>& params,
	std::string* error);

// None with an error that names the file, the parameter and the key.
std::optional<std::vector<KeyedChannel>> readKeys(const std::string& path, const std::vector<host::ParamDesc>& params,
	std::string* error);

// readPreset and readKeys of text already read; `path` names it in messages.
std::optional<std::vector<ParamSetting>> presetFromText(const std::string& text, const std::string& path,
	const std::vector<host::ParamDesc>& params, std::string* error);
std::optional<std::vector<KeyedChannel>> keysFromText(const std::string& text, const std::string& path,
	const std::vector<host::ParamDesc>& params, std::string* error);

// A preset's JSON: every parameter but text ones, options by label and colours as [r, g, b],
// in the plugin's order.
std::string presetText(const std::vector<host::ParamDesc>& params, const std::vector<float>& values);

// presetText written beside `path` and renamed into place, so it appears whole or not at all.
bool writePreset(const std::string& path, const std::vector<host::ParamDesc>& params, const std::vector<float>& values,
	std::string* error);

}  // namespace tools
