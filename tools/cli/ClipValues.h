#pragma once
// Every parameter's value at each written frame of a render: the schedule of its preset, --set
// values and ramps, and keys, with the track's level and maps laid over it.

#include "host/ParamDesc.h"
#include "tools/audio/RenderAudio.h"
#include "tools/cli/RenderOptions.h"
#include "tools/params/ParamSchedule.h"

#include <string>
#include <vector>

namespace tools {

class ClipValues {
public:
	// For a clip of `frames` frames. Attaches `track` (when there is one) to the parameters, and
	// puts in `notes` what its maps replace. Fails (usage) naming the file, key, --set or map
	// that does not fit, the maps judged even without the track.
	static ClipValues plan(const RenderOptions& options, long frames, const std::vector<host::ParamDesc>& params,
		audio::RenderAudio* track, std::vector<std::string>* notes);

	// Clip time of written frame `frame`: frames are 1/fps apart, the first at 0.
	double seconds(long frame) const { return static_cast<double>(frame) / fps_; }
	// The values the plugin gets for written frame `frame`, one per parameter in its order.
	void at(long frame, std::vector<float>* values) const;
	// The first frame's values before the track drives any: what --save-preset writes.
	std::vector<float> settingsAtStart() const;

private:
	ClipValues(ParamSchedule schedule, const audio::RenderAudio* track, double fps)
		: schedule_(std::move(schedule)), track_(track), fps_(fps) {}

	ParamSchedule schedule_;
	const audio::RenderAudio* track_;
	double fps_;
};

}  // namespace tools
