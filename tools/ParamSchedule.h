#pragma once
// Every parameter's value at any moment of a render. Layers, each replacing the one before for
// the channels it names: the plugin's defaults, a preset, --set values, --set ramps, keyframes.
// With --audio, the track's maps (--audio-map, --beat-map) are laid over all of these each frame.
// Times are clip seconds counted from the first written frame; warm-up frames take time 0.

#include "host/ParamDesc.h"
#include "tools/ParamSettings.h"

#include <string>
#include <vector>

namespace tools {

enum class Ease {
	Linear,
	Smooth,  // smoothstep between keys: starts and arrives gently
	Step,    // holds each key until the next (options)
};

struct ParamKey {
	double seconds = 0.0;
	float value = 0.0f;
};

// One channel's keys in time order; before the first it holds the first, after the last the last.
struct ParamTrack {
	std::vector<ParamKey> keys;
	Ease ease = Ease::Linear;

	float valueAt(double seconds) const;
};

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
	ParamSource source(FFUInt32 index) const { return sources_.at(index); }
	// True when any parameter changes during the render.
	bool moves() const;

private:
	std::vector<ParamTrack> tracks_;
	std::vector<ParamSource> sources_;
};

// What a render's settings come from, as given on its command line.
struct ScheduleSources {
	std::string presetFile;         // empty: none
	std::vector<std::string> sets;  // "NAME=VALUE" and "NAME=A..B"
	std::string keysFile;           // empty: none
};

// The schedule for a render whose last written frame is at `lastFrameSeconds`. None with an
// error naming the file, the parameter and the key, or the --set text, that does not fit.
std::optional<ParamSchedule> buildSchedule(const std::vector<host::ParamDesc>& params, const ScheduleSources& sources,
	double lastFrameSeconds, std::string* error);

}  // namespace tools
