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

// A preset may also hold the maps a track drives, each list under the option that takes the
// same texts, a name no parameter goes by: {"--audio-map": ["Intensity=0.8..1.8"],
// "--beat-map": ["Glow=0.6..1.4"]}. Their grammar is the options' (tools/audio/PresetMaps).
constexpr const char* kPresetLevelMapsKey = "--audio-map";
constexpr const char* kPresetBeatMapsKey = "--beat-map";
// A look needs a handful; the rest is room, and a limit a hostile file cannot pass.
constexpr std::size_t kMostPresetMaps = 64;
constexpr std::size_t kLongestPresetMap = 200;

// A preset's maps as texts, in the file's order.
struct PresetMapTexts {
	std::vector<std::string> level;  // under kPresetLevelMapsKey
	std::vector<std::string> beats;  // under kPresetBeatMapsKey
	bool empty() const { return level.empty() && beats.empty(); }
};

// Files are read only when regular and at most 1 MiB (tools/base/SmallFile), their JSON only
// within limits (JsonEntries): a hostile file is refused, quoted in at most 80 characters.

// None with an error that names the file and the parameter.
std::optional<std::vector<ParamSetting>> readPreset(const std::string& path, const std::vector<host::ParamDesc>& params,
	std::string* error);

// None with an error that names the file, the parameter and the key.
std::optional<std::vector<KeyedChannel>> readKeys(const std::string& path, const std::vector<host::ParamDesc>& params,
	std::string* error);

// The maps of a preset file, checked as lists of at most kMostPresetMaps texts, each at most
// kLongestPresetMap characters without control characters. None with an error naming the file
// and the list. Its values are not looked at (readPreset does that).
std::optional<PresetMapTexts> readPresetMapTexts(const std::string& path, std::string* error);

// readPreset, readKeys and readPresetMapTexts of text already read; `path` names it in messages.
std::optional<std::vector<ParamSetting>> presetFromText(const std::string& text, const std::string& path,
	const std::vector<host::ParamDesc>& params, std::string* error);
std::optional<std::vector<KeyedChannel>> keysFromText(const std::string& text, const std::string& path,
	const std::vector<host::ParamDesc>& params, std::string* error);
std::optional<PresetMapTexts> presetMapTextsFromText(const std::string& text, const std::string& path,
	std::string* error);

// A preset's JSON: every parameter but text ones, options by label and colours as [r, g, b],
// in the plugin's order, then `maps` (each list only when it holds any).
std::string presetText(const std::vector<host::ParamDesc>& params, const std::vector<float>& values,
	const PresetMapTexts& maps = {});

// presetText written beside `path` and renamed into place, so it appears whole or not at all.
bool writePreset(const std::string& path, const std::vector<host::ParamDesc>& params, const std::vector<float>& values,
	std::string* error, const PresetMapTexts& maps = {});

}  // namespace tools
