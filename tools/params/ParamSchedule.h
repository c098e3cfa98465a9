#pragma once
// Every parameter's value at any moment of a render. Layers, each replacing the one before for
// the channels it names: the plugin's defaults, a preset, --set values, --set ramps, keyframes.
// With --audio, the track's maps (--audio-map, --beat-map) are laid over all of these each frame.
// Times are clip seconds counted from the first written frame; warm-up frames take time 0.

#include "host/ParamDesc.h"
#include "tools/params/ParamKeys.h"
#include "tools/params/ParamSettings.h"

#include <vector>

namespace tools {

// Who set a channel, latest layer first wins.
enum class ParamSource { Default, Preset, Set, Keys };

class ParamSchedule {
public:
	// Every parameter at the default the plugin describes.
	explicit ParamSchedule(const std::vector<host::ParamDesc>& params);

	// A setting from `source`: a value held throughout, or a ramp from its values on the first
	// written frame (and before) to its rampTo on the one at `lastFrameSeconds`.
	void apply(const ParamSetting& setting, ParamSource source, double lastFrameSeconds);
	void applyKeys(FFUInt32 index, ParamTrack track);

	// One value per parameter, in the plugin's order (text parameters hold 0 and are never sent).
	void valuesAt(double seconds, std::vector<float>* values) const;

	// True when --set or a key names the parameter: the user's word, which wins over anything
	// the render derives for it (an audio level, say). A preset's value does not count.
	bool setByUser(FFUInt32 index) const;

private:
	std::vector<ParamTrack> tracks_;
	std::vector<ParamSource> sources_;
};

}  // namespace tools
