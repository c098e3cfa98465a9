/*
 * Gathers the maps in effect from a preset and the command line, and splits them back into texts
 * for saving. Preset texts go through the same parser as the options, are stamped with the file's
 * path, and are then joined with the given maps. Failures pass up as an empty optional with the
 * error filled in.
 */
#include "tools/audio/PresetMaps.h"

#include "tools/params/ParamSettings.h"

#include <algorithm>

namespace tools::audio {

std::optional<std::vector<ParamMapText>> presetMaps(const PresetMapTexts& texts, const std::string& path,
	std::string* error)
{
	std::vector<ParamMapText> maps;
	for (const MapDriver driver : { MapDriver::Level, MapDriver::Beats }) {
		for (const std::string& text : driver == MapDriver::Level ? texts.level : texts.beats) {
			std::optional<ParamMapText> map = parseParamMap(text, driver, error);
			// The parser has already written its reason to error, so the path and option are put
			// in front of it. One bad text discards the whole list.
			if (!map) {
				*error = path + ": \"" + mapOptionName(driver) + "\": " + *error;
				return std::nullopt;
			}
			map->preset = path;
			maps.push_back(std::move(*map));
		}
	}
	return maps;
}

std::optional<std::vector<ParamMapText>> readPresetMaps(const std::string& path, std::string* error)
{
	const std::optional<PresetMapTexts> texts = readPresetMapTexts(path, error);
	return texts ? presetMaps(*texts, path, error) : std::nullopt;
}

std::vector<ParamMapText> joinMaps(const std::vector<ParamMapText>& preset, const std::vector<ParamMapText>& given)
{
	std::vector<ParamMapText> maps;
	for (const ParamMapText& map : preset) {
		// The driver plays no part: a given beat map also removes a preset's level map of that
		// name. Repeats within one list survive here and are refused by resolveParamMaps.
		const bool replaced = std::any_of(given.begin(), given.end(),
			[&map](const ParamMapText& other) { return sameTextAnyCase(other.name, map.name); });
		if (!replaced)
			maps.push_back(map);
	}
	maps.insert(maps.end(), given.begin(), given.end());
	return maps;
}

std::optional<std::vector<ParamMapText>> mapsWithPreset(const std::string& presetPath,
	const std::vector<ParamMapText>& given, std::string* error)
{
	if (presetPath.empty())
		return given;
	const std::optional<std::vector<ParamMapText>> preset = readPresetMaps(presetPath, error);
	return preset ? std::optional<std::vector<ParamMapText>>(joinMaps(*preset, given)) : std::nullopt;
}

PresetMapTexts presetMapTexts(const std::vector<ParamMapText>& maps)
{
	PresetMapTexts texts;
	// Order is kept within each driver but not between them, and the preset path is dropped.
	for (const ParamMapText& map : maps)
		(map.driver == MapDriver::Level ? texts.level : texts.beats).push_back(map.text);
	return texts;
}

}  // namespace tools::audio
