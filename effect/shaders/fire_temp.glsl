
// Slowly moving warp, centred on 0; it only bends the dark folds.
vec3 tempWarp(vec3 p)
{
	vec3 wq = p * 0.06 + uWarpDrift;
	return vec3(n3(wq), n3(wq + vec3(0.41, 0.17, 0.63)), n3(wq + vec3(0.83, 0.59, 0.27))) - 0.5;
}

// A thin line along the level set fold = 0.5, anchored to the shape, switched on only in the
// regions a coarser, still tap selects.
float tempCrease(vec3 p, vec3 warp)
{
	float fold = n3(p * 0.065 + warp * 0.08 + vec3(0.6, 0.2, 0.4));
	float line = 1.0 - smoothstep(0.004, 0.045, abs(fold - 0.5));
	float mask = smoothstep(0.40, 0.56, n3(p * 0.045 + vec3(0.31, 0.93, 0.52)));
	return line * mask;
}

// Ripples stretched along the wind: most of the along-wind component is removed first.
float tempRipple(vec3 p)
{
	float along = dot(p, uWind);
	vec3 ps = p - uWind * along * 0.7;
	return n3(ps * 0.22 + uRippleDrift + vec3(0.2, 0.7, 0.1));
}

// Temperature of the burning volume, 0 (dark red) to 1 (pale yellow): hot where the fire is
// thick, red at rims and in hollows, cooler towards the top of the screen.
float temp(vec3 p, float depth, float facing, float thick, float ao)
{
	// Large swirls.
	float big = fbm3(p * 0.075 + uSwirlDrift + vec3(0.37, 0.11, 0.73));
	// Thin dark folds bent by the warp.
	float crease = tempCrease(p, tempWarp(p));
	// Rising streaks, stretched vertically and rising fastest.
	float streak = n3(p * vec3(0.22, 0.05, 0.22) + uStreakDrift + vec3(0.17, 0.0, 0.29));
	// Wind ripples.
	float rip = tempRipple(p);
	// Height on screen: the fire cools as it rises.
	float hgt = dot(p, uRot[1]);

	// The base: thick fire, fire facing the viewer and large swirls run hot.
	float t = -0.12 + 0.42 * thick + 0.12 * facing + 1.3 * (big - 0.45) + 0.10 * (rip - 0.5);
	// Deeper is hotter.
	t += 0.08 * smoothstep(0.0, 0.14, depth) - 0.30 * hgt;
	// Streaks only show where the fire is already warm.
	t += 0.30 * (streak - 0.5) * smoothstep(0.25, 0.55, t);
	// Hollows burn darker.
	t -= 0.30 * (1.0 - ao);
	// The dark folds.
	t -= 0.13 * crease;
	// Louder audio makes the whole fire hotter.
	return clamp(t * (0.8 + 0.3 * uFireLevel), 0.0, 1.0);
}
