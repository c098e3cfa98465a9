/*
 * Holds one track and one source per parameter in two vectors that share the parameter number as
 * index. Each apply or applyKeys replaces both entries for the channels it names, so the last call
 * wins and layers must be applied from lowest to highest; valuesAt then samples the result.
 */
#include "tools/params/ParamSchedule.h"

namespace tools {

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
		// With the last frame at 0 the start value simply holds; a second key at 0 would win the
		// tie in valueAt.
		if (setting.isRamp() && lastFrameSeconds > 0.0)
			track.keys.push_back({ lastFrameSeconds, setting.rampTo[channel] });
		tracks_.at(start.index) = std::move(track);
		sources_.at(start.index) = source;
	}
}

// The track needs at least one key, as valueAt reads the first or last without checking.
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

}  // namespace tools
