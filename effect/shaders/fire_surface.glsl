
// ---- fire surface: the shape pushed in and out by rising, wind-blown noise ----

// On the upwind side, growing downwind: the back of the head burns wildest while the face
// stays readable. Low on the shape only 60 % of it applies.
float ragAt(vec3 p)
{
	float downwind = smoothstep(-0.25, 0.65, dot(p, uWind));
	float height = smoothstep(-0.2, 0.5, p.y);
	return downwind * (0.6 + 0.4 * height);
}

float surf(vec3 p)
{
	// How ragged the fire is here; never fully calm.
	float along = dot(p, uWind);
	float rag = 0.1 + 0.9 * ragAt(p);
	// Removing most of the along-wind component stretches every noise feature downwind.
	vec3 ps = p - uWind * along * 0.55;
	// The pattern rises along +y and drifts downwind with time.
	vec3 q = ps * (0.12 + 0.08 * uDetail) + uSurfaceDrift;
	float f = fbm3(q);
	// How far the noise may move the surface: further with turbulence, level and raggedness.
	float amp = (0.06 + 0.07 * uTurb) * (0.85 + 0.35 * uFireLevel) * (0.35 + 1.0 * rag);
	// Grown by 0.02, then out where the noise is low and in where it is high, by up to amp.
	float d = shape(p) - 0.02 + (0.5 - f) * amp * 2.0;
	// Tongues only ever grow outwards, and mostly downwind.
	float tongue = fbm3(ps * 0.13 + vec3(0.13, 0.0, 0.41) + uTongueDrift);
	d -= rag * rag * max(0.0, tongue - 0.48) * (0.35 + 0.30 * uTurb) * (0.8 + 0.4 * uFireLevel);
	// The head's neck burns off a little below the jaw with a ragged edge, so the bust does
	// not end in a column; depth is measured along screen-down.
	if (uShape == 1) {
		float below = dot(p - vec3(-0.08, -0.38, 0.0), uNeckHang);
		d = smax(d, below - 0.24 + 0.16 * (f - 0.5) + 0.10 * (tongue - 0.5), 0.10);
	}
	return d;
}

// Normal of the undisplaced shape, so brow, nose, lips and jaw read through the flames;
// four taps on a tetrahedron instead of six central differences.
vec3 shapeN(vec3 p)
{
	const float e = 0.012;
	const vec3 k1 = vec3(1.0, -1.0, -1.0);
	const vec3 k2 = vec3(-1.0, -1.0, 1.0);
	const vec3 k3 = vec3(-1.0, 1.0, -1.0);
	const vec3 k4 = vec3(1.0, 1.0, 1.0);
	return normalize(k1 * shape(p + k1 * e) + k2 * shape(p + k2 * e)
		+ k3 * shape(p + k3 * e) + k4 * shape(p + k4 * e));
}

// Hollows (eye sockets, under nose and jaw, behind the ear) burn darker: 1 in the open.
float shapeAO(vec3 p, vec3 n)
{
	float occ = 0.0;
	float w = 1.0;
	for (int i = 1; i <= 4; ++i) {
		float h = 0.025 * float(i * i);
		occ += (h - shape(p + n * h)) * w;
		w *= 0.65;
	}
	return clamp(1.0 - 1.5 * occ, 0.0, 1.0);
}
