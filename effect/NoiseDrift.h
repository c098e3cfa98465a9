#pragma once
// How far each animated noise lookup of the flame program has moved at a given effect time:
// every pattern rises along head-local y and drifts downwind, each at its own rate. Worked out
// in double precision and reduced modulo the lookup's exact period, so the shader's float
// coordinates stay as fine after a week as after a second.

#include "effect/FrameSetup.h"

namespace emberlich {

struct FireUniforms;

struct NoiseDrifts {
	Vec3 surface;       // the fire surface's displacement (three-octave sum)
	Vec3 tongue;        // flame tongues (three-octave sum)
	Vec3 billow;        // the trail's billows (three-octave sum)
	Vec3 swirl;         // large temperature swirls (three-octave sum)
	Vec3 warp;          // the slow warp that bends the dark folds (one octave)
	Vec3 streak;        // rising temperature streaks (one octave)
	Vec3 ripple;        // wind ripples in the temperature (one octave)
	float trailWander;  // how far the trail's sources have wandered, on every axis (one octave)
	float hueShift;     // the Rainbow palette's hue turn, in turns
};

// The drifts at `time` (seconds scaled by Speed) for a head-local unit `wind` direction. Each
// value lies within half a period of zero, so small times give exactly time x rate.
NoiseDrifts noiseDrifts(double time, const Vec3& wind);

// Hands the drifts to the flame program's uniforms at `at`, sending only those that moved since
// `at` last sent them; the program must be in use.
void setNoiseDrifts(FireUniforms& at, const NoiseDrifts& drifts);

}  // namespace emberlich
