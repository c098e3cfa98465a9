#include "tools/ParamSchedule.h"

#include "tools/ParamFiles.h"

#include <algorithm>

namespace tools {

float ParamTrack::valueAt(double seconds) const
{
	// The first key later than `seconds`: of keys at the same time the last one has arrived.
	const auto next = std::upper_bound(keys.begin(), keys.end(), seconds,
		[](double at, const ParamKey& key) { return at < key.seconds; });
	if (next == keys.begin())
		return keys.front().value;
	if (next == keys.end())
		return keys.back().value;
	const ParamKey& before = *(next - 1);
	if (ease == Ease::Step)
		return before.value;
	double t = (seconds - before.seconds) / (next->seconds - before.seconds);
	if (ease == Ease::Smooth)
		t = t * t * (3.0 - 2.0 * t);
	return static_cast<float>(before.value + (next->value - before.value) * t);
}

ParamSchedule::ParamSchedule(const std::vector<host::ParamDesc>& params)
	: sources_(params.size(), ParamSource::Default)
{
	for (const host::ParamDesc& desc : params)
		tracks_.push_back(ParamTrack{ { { 0.0, host::isTextType(desc.type) ? 0.0f : desc.defaultValue } }, Ease::Step });
}

void ParamSchedule::apply(const ParamSetting& setting, ParamSource source, double lastFrameSeconds)
{
	for (std::size_t channel = 0; channel < setting.values.size(); ++channel) {
		const ParamValue& start = setting.values[channel];
		ParamTrack track{ { { 0.0, start.value } }, Ease::Linear };
		if (setting.isRamp() && lastFrameSeconds > 0.0)
			track.keys.push_back({ lastFrameSeconds, setting.rampTo[channel] });
		tracks_.at(start.index) = std::move(track);
		sources_.at(start.index) = source;
	}
}

void ParamSchedule::applyKeys(FFUInt32 index, ParamTrack track)
{
	tracks_.at(index) = std::move(track);
	sources_.at(index) = ParamSource::Keys;
}

void ParamSchedule::valuesAt(double seconds, std::vector<float>* values) const
{
	values->resize(tracks_.size());
	for (std::size_t at = 0; at < tracks_.size(); ++at)
		(*values)[at] = tracks_[at].valueAt(seconds);
}

bool ParamSchedule::setByUser(FFUInt32 index) const
{
	const ParamSource from = sources_.at(index);
	return from == ParamSource::Set || from == ParamSource::Keys;
}

bool ParamSchedule::moves() const
{
	return std::any_of(tracks_.begin(), tracks_.end(), [](const ParamTrack& track) {
		return std::any_of(track.keys.begin(), track.keys.end(),
			[&](const ParamKey& key) { return key.value != track.keys.front().value; });
	});
}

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
