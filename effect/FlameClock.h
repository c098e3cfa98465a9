#pragma once
// The effect's animation clocks. They run for as long as an installation does, so they are
// kept in double precision, and the spin angle wraps once round the circle: a float that only
// grows would first coarsen the animation's steps and after some days stop it altogether.

namespace emberlich {

struct FlameClock {
	double time = 0.0;  // seconds scaled by Speed; never wraps (see noiseDrifts)
	double spin = 0.0;  // radians from Auto Spin, kept within [-pi, pi]

	// One frame of dt seconds at the given Speed and Auto Spin.
	void advance(double dt, double speed, double autoSpin);
};

}  // namespace emberlich
