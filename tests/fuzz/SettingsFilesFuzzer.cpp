// libFuzzer target: one file's text read as a preset (its maps too) and as a keys file, against the real
// plugin's parameters, exactly as `--preset`, `--keys`, `sheet --presets` and the view read it
// once it is open. Nothing may crash or throw; what is read must be finite and in range; what
// is refused must say so in a message fit to print.

#include "FuzzParams.h"

#include "tools/audio/PresetMaps.h"
#include "tools/params/ParamFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A number within its range; an option one of its labels' values.
void checkValue(const std::vector<host::ParamDesc>& params, FFUInt32 index, float value)
{
	bool fits = index < params.size() && std::isfinite(value);
	if (fits && params[index].type == fftype::Option) {
		fits = std::any_of(params[index].labels.begin(), params[index].labels.end(),
			[&](const host::ParamLabel& label) { return label.value == value; });
	} else if (fits) {
		fits = value >= params[index].min && value <= params[index].max;
	}
	if (fits)
		return;
	std::fprintf(stderr, "fuzzer: parameter %u read as %g, outside its table\n", index, static_cast<double>(value));
	std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	fuzz::pluginParams();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	const std::vector<host::ParamDesc>& params = fuzz::pluginParams();
	const std::string text(reinterpret_cast<const char*>(data), size);
	std::string error;
	if (const auto preset = tools::presetFromText(text, "fuzz.json", params, &error)) {
		for (const tools::ParamSetting& setting : *preset) {
			for (const tools::ParamValue& value : setting.values)
				checkValue(params, value.index, value.value);
		}
	} else {
		fuzz::checkMessage("presetFromText", error);
	}
	error.clear();
	const auto mapTexts = tools::presetMapTextsFromText(text, "fuzz.json", &error);
	const auto maps = mapTexts ? tools::audio::presetMaps(*mapTexts, "fuzz.json", &error) : std::nullopt;
	const auto resolved =
		maps ? tools::audio::resolveParamMaps(params, *maps, tools::audio::AudioBand::Bass, &error) : std::nullopt;
	if (resolved) {
		for (const tools::audio::ParamMap& map : *resolved) {
			checkValue(params, map.index, map.from);
			checkValue(params, map.index, map.to);
		}
	} else {
		fuzz::checkMessage("presetMaps", error);
	}
	error.clear();
	if (const auto keyed = tools::keysFromText(text, "fuzz.json", params, &error)) {
		for (const tools::KeyedChannel& channel : *keyed) {
			for (const tools::ParamKey& key : channel.track.keys) {
				if (!std::isfinite(key.seconds) || key.seconds < 0.0) {
					std::fprintf(stderr, "fuzzer: a key at %g s\n", key.seconds);
					std::abort();
				}
				checkValue(params, channel.index, key.value);
			}
		}
	} else {
		fuzz::checkMessage("keysFromText", error);
	}
	return 0;
}
