#pragma once
// The maps a preset holds (tools/params/ParamFiles), read with the grammar of --audio-map and
// --beat-map, and joined with those the command line gives: a command-line map replaces the
// preset's on the same parameter, and the preset's others stay.

#include "tools/audio/ParamMaps.h"
#include "tools/params/ParamFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace tools::audio {

// The preset's maps, level maps first, each as its option reads it. None with an error naming
// the file and the map.
std::optional<std::vector<ParamMapText>> presetMaps(const PresetMapTexts& texts, const std::string& path,
	std::string* error);
std::optional<std::vector<ParamMapText>> readPresetMaps(const std::string& path, std::string* error);

// The maps in effect: `preset`'s, less those on a parameter a map in `given` names, then `given`.
std::vector<ParamMapText> joinMaps(const std::vector<ParamMapText>& preset, const std::vector<ParamMapText>& given);

// `given` joined after the maps of the preset at `presetPath` (none when it is empty). None with
// an error naming the file and the map.
std::optional<std::vector<ParamMapText>> mapsWithPreset(const std::string& presetPath,
	const std::vector<ParamMapText>& given, std::string* error);

// The texts to save in a preset, by driver.
PresetMapTexts presetMapTexts(const std::vector<ParamMapText>& maps);

}  // namespace tools::audio
