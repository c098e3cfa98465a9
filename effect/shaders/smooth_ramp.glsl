
// smoothstep that also accepts falling edges (e0 > e1): GLSL leaves the built-in undefined
// there and drivers disagree, so ramps whose edges may be reversed use this one.
float smoothRamp(float e0, float e1, float x)
{
	float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
	return t * t * (3.0 - 2.0 * t);
}
