#include "tools/cli/ClipValues.h"

#include "tools/cli/Command.h"
#include "tools/params/BuildSchedule.h"

namespace tools {

ClipValues ClipValues::plan(const RenderOptions& options, long frames, const std::vector<host::ParamDesc>& params,
	audio::RenderAudio* track, std::vector<std::string>* notes)
{
	const double fps = options.frame.fps;
	std::string error;
	std::optional<ParamSchedule> schedule = buildSchedule(params,
		{ options.preset, options.frame.sets, options.keys }, static_cast<double>(frames - 1) / fps, &error);
	if (!schedule)
		fail(kExitUsage, error);
	// A preset's maps wait for a track, but a map that could never be followed is refused now,
	// as it would be with one.
	if (!track && !audio::resolveParamMaps(params, options.audio.maps, options.audio.band, &error))
		fail(kExitUsage, error);
	const ParamSchedule& built = *schedule;
	if (track && !track->attachForRender(params, [&built](FFUInt32 index) { return built.setByUser(index); }, fps,
			notes, &error))
		fail(kExitUsage, error);
	// Without the track (counting frames reads only its length) the maps are judged all the same.
	if (!track && !options.audio.maps.empty()
		&& !audio::resolveParamMaps(params, options.audio.maps, options.audio.band, &error))
		fail(kExitUsage, error);
	return ClipValues(std::move(*schedule), track, fps);
}

void ClipValues::at(long frame, std::vector<float>* values) const
{
	schedule_.valuesAt(seconds(frame), values);
	if (track_)
		track_->driveInto(seconds(frame), values);
}

std::vector<float> ClipValues::settingsAtStart() const
{
	std::vector<float> values;
	schedule_.valuesAt(0.0, &values);
	return values;
}

}  // namespace tools
