#pragma once
// A parameter channel's keyframes and how it moves between them.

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

}  // namespace tools
