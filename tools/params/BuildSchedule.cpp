/*
 * Layers a render's settings into one ParamSchedule: preset first, then the --set texts, then the
 * keys file. Each source is resolved whole before any of it is applied, and the first that fails
 * ends the build with no schedule.
 */
#include "tools/params/BuildSchedule.h"

#include "tools/params/ParamFiles.h"

namespace tools {

std::optional<ParamSchedule> buildSchedule(const std::vector<host::ParamDesc>& params, const ScheduleSources& sources,
	double lastFrameSeconds, std::string* error)
{
	ParamSchedule schedule(params);
	if (!sources.presetFile.empty()) {
		const std::optional<std::vector<ParamSetting>> preset = readPreset(sources.presetFile, params, error);
		if (!preset)
			return std::nullopt;
		for (const ParamSetting& setting : *preset)
			schedule.apply(setting, ParamSource::Preset, lastFrameSeconds);
	}
	const std::optional<std::vector<ParamSetting>> sets = resolveSettings(params, sources.sets, error);
	if (!sets)
		return std::nullopt;
	// Values first, then ramps, so a ramp wins over a value for the same parameter.
	for (const bool ramps : { false, true }) {
		// Both passes walk the same resolved list. For Turn=0..30 followed by Turn=5, the first
		// pass applies 5 and the second the ramp, whatever their order on the command line.
		for (const ParamSetting& setting : *sets) {
			if (setting.isRamp() == ramps)
				schedule.apply(setting, ParamSource::Set, lastFrameSeconds);
		}
	}
	if (!sources.keysFile.empty()) {
		const std::optional<std::vector<KeyedChannel>> keyed = readKeys(sources.keysFile, params, error);
		if (!keyed)
			return std::nullopt;
		for (const KeyedChannel& channel : *keyed)
			schedule.applyKeys(channel.index, channel.track);
	}
	return schedule;
}

}  // namespace tools
