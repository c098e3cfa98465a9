
// Five colour stops per palette, at temperatures 0, 0.22, 0.50, 0.78 and 1.0, in the order of
// the Palette labels. Linear RGB, written as is into the half-float flame buffer.
const vec3 kPaletteStops[30] = vec3[30](
	// Fire
	vec3(0.55, 0.0, 0.0), vec3(1.0, 0.06, 0.0), vec3(1.0, 0.26, 0.02), vec3(1.0, 0.58, 0.08), vec3(1.0, 0.90, 0.40),
	// Hell Red
	vec3(0.18, 0.0, 0.0), vec3(0.75, 0.02, 0.01), vec3(1.0, 0.08, 0.03), vec3(1.0, 0.30, 0.10), vec3(1.0, 0.62, 0.40),
	// Blue Flame
	vec3(0.0, 0.02, 0.20), vec3(0.02, 0.18, 0.85), vec3(0.10, 0.50, 1.0), vec3(0.45, 0.82, 1.0), vec3(0.85, 0.97, 1.0),
	// Toxic Green
	vec3(0.0, 0.12, 0.0), vec3(0.05, 0.55, 0.02), vec3(0.30, 0.95, 0.05), vec3(0.70, 1.0, 0.25), vec3(0.92, 1.0, 0.65),
	// Purple Magic
	vec3(0.12, 0.0, 0.20), vec3(0.45, 0.03, 0.75), vec3(0.78, 0.15, 1.0), vec3(0.95, 0.55, 1.0), vec3(1.0, 0.85, 1.0),
	// Ghost White
	vec3(0.10, 0.11, 0.13), vec3(0.40, 0.42, 0.46), vec3(0.68, 0.70, 0.74), vec3(0.88, 0.90, 0.93), vec3(1.0, 1.0, 1.0)
);

// Piecewise-linear through the five stops of one palette; t already in 0..1.
vec3 paletteStops(int palette, float t)
{
	int a = palette * 5;
	if (t < 0.22)
		return mix(kPaletteStops[a], kPaletteStops[a + 1], t / 0.22);
	if (t < 0.50)
		return mix(kPaletteStops[a + 1], kPaletteStops[a + 2], (t - 0.22) / 0.28);
	if (t < 0.78)
		return mix(kPaletteStops[a + 2], kPaletteStops[a + 3], (t - 0.50) / 0.28);
	return mix(kPaletteStops[a + 3], kPaletteStops[a + 4], (t - 0.78) / 0.22);
}

// Hue sweeps 0.6 of the circle from cold to hot and the whole circle drifts with time; the
// value runs past 1 so the hottest rainbow colours stay as bright as the other palettes' cores.
vec3 rainbow(float t)
{
	return hsv2rgb(vec3(fract(t * 0.6 + uHueShift), 0.85, 0.35 + 0.75 * t));
}

// Temperature to colour in the palette uPalette selects; callers may push t outside 0..1.
vec3 ramp(float t)
{
	t = clamp(t, 0.0, 1.0);
	if (uPalette >= 0 && uPalette <= 5)
		return paletteStops(uPalette, t);
	return rainbow(t);
}
