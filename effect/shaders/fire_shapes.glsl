
// ---- shapes: signed distances in head-local space (+x face, +y up), negative inside ----

// Not an exact distance: callers step with factors below 1. The floor on k1 keeps the exact
// centre at 0 instead of dividing by zero.
float sdEll(vec3 p, vec3 r)
{
	float k0 = length(p / r);
	float k1 = length(p / (r * r));
	return k0 * (k0 - 1.0) / max(k1, 1.0e-5);
}

float sdCap(vec3 p, vec3 a, vec3 b, float r)
{
	vec3 pa = p - a;
	vec3 ba = b - a;
	float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
	return length(pa - ba * h) - r;
}

// Polynomial smooth minimum: never above min(a, b), equal to it once |a - b| >= k.
float smin(float a, float b, float k)
{
	float h = clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
	return mix(b, a, h) - k * h * (1.0 - h);
}

// smax(d, -f, k) carves f out of d with a rounded edge.
float smax(float a, float b, float k)
{
	return -smin(-a, -b, k);
}

// Rows are applied in order on purpose: smooth blends do not commute with later rows.
// Paired features are modelled on the +z side and read at q, which mirrors them.
float headSDF(vec3 p)
{
	vec3 q = vec3(p.x, p.y, abs(p.z));
	vec3 neckBase = vec3(-0.08, -0.38, 0.0);
	// The neck hangs straight down the screen whatever the turn and tilt.
	vec3 hang = uNeckHang;
	float d = sdEll(p - vec3(-0.10, 0.14, 0.0), vec3(0.64, 0.56, 0.48));                // cranium
	d = smin(d, sdEll(p - vec3(0.30, 0.17, 0.0), vec3(0.24, 0.20, 0.33)), 0.10);         // forehead, brow
	d = smin(d, sdEll(p - vec3(0.27, -0.13, 0.0), vec3(0.30, 0.30, 0.31)), 0.10);        // cheeks, maxilla
	d = smin(d, sdEll(p - vec3(0.15, -0.37, 0.0), vec3(0.32, 0.17, 0.27)), 0.10);        // jaw
	d = smin(d, sdEll(p - vec3(0.44, -0.45, 0.0), vec3(0.13, 0.11, 0.14)), 0.06);        // chin
	d = smin(d, sdCap(p, vec3(0.50, 0.07, 0.0), vec3(0.625, -0.11, 0.0), 0.055), 0.07);  // nose
	d = smin(d, sdEll(p - vec3(0.585, -0.13, 0.0), vec3(0.075, 0.055, 0.085)), 0.04);    // nostrils
	d = smin(d, sdEll(p - vec3(0.55, -0.25, 0.0), vec3(0.07, 0.045, 0.13)), 0.035);      // upper lip
	d = smin(d, sdEll(p - vec3(0.53, -0.32, 0.0), vec3(0.065, 0.045, 0.12)), 0.035);     // lower lip
	d = smin(d, sdCap(p, neckBase, neckBase + 0.34 * hang, 0.23), 0.14);                   // neck
	d = smax(d, -sdEll(q - vec3(0.46, 0.04, 0.17), vec3(0.11, 0.075, 0.11)), 0.05);      // eye sockets
	d = smax(d, -sdEll(p - vec3(0.58, -0.285, 0.0), vec3(0.06, 0.012, 0.11)), 0.015);    // mouth line
	return d;
}

float skullSDF(vec3 p)
{
	vec3 q = vec3(p.x, p.y, abs(p.z));
	float d = sdEll(p - vec3(-0.03, 0.17, 0.0), vec3(0.62, 0.54, 0.46));                         // cranium
	d = smin(d, sdCap(q, vec3(0.58, 0.02, 0.0), vec3(0.53, 0.03, 0.21), 0.06), 0.06);            // brow ridge
	d = smin(d, sdEll(p - vec3(0.40, -0.28, 0.0), vec3(0.27, 0.22, 0.30)), 0.09);                // maxilla
	d = smin(d, sdEll(q - vec3(0.44, -0.14, 0.27), vec3(0.10, 0.09, 0.08)), 0.05);               // cheekbones
	d = smin(d, sdCap(q, vec3(0.46, -0.16, 0.29), vec3(0.02, -0.20, 0.37), 0.04), 0.05);         // zygomatic arches
	d = smin(d, sdCap(p, vec3(0.60, -0.02, 0.0), vec3(0.675, -0.10, 0.0), 0.03), 0.04);          // nasal bones
	d = smin(d, sdEll(p - vec3(0.56, -0.44, 0.0), vec3(0.11, 0.10, 0.20)), 0.05);                // upper teeth
	d = smin(d, sdEll(p - vec3(0.55, -0.56, 0.0), vec3(0.10, 0.07, 0.19)), 0.04);                // lower teeth
	d = smin(d, sdCap(q, vec3(0.52, -0.64, 0.06), vec3(0.06, -0.56, 0.30), 0.10), 0.06);         // mandible body
	d = smin(d, sdCap(q, vec3(0.05, -0.58, 0.32), vec3(-0.01, -0.26, 0.34), 0.08), 0.05);        // ramus
	d = smin(d, sdEll(q - vec3(0.24, -0.36, 0.26), vec3(0.20, 0.16, 0.10)), 0.06);               // coronoid
	d = smin(d, sdEll(p - vec3(0.56, -0.70, 0.0), vec3(0.08, 0.08, 0.12)), 0.05);                // chin
	d = smin(d, sdEll(q - vec3(-0.08, -0.33, 0.30), vec3(0.06, 0.08, 0.06)), 0.05);              // mastoids
	d = smax(d, -sdEll(q - vec3(0.60, -0.05, 0.18), vec3(0.09, 0.09, 0.10)), 0.03);              // orbits
	d = smax(d, -sdEll(p - vec3(0.66, -0.18, 0.0), vec3(0.05, 0.07, 0.05)), 0.03);               // nasal aperture
	d = smax(d, -sdEll(q - vec3(0.20, 0.0, 0.50), vec3(0.26, 0.18, 0.08)), 0.06);                // temporal fossae
	d = smax(d, -sdEll(q - vec3(-0.04, -0.22, 0.40), vec3(0.04, 0.04, 0.06)), 0.02);             // ear canals
	d = smax(d, -sdEll(p - vec3(0.60, -0.50, 0.0), vec3(0.10, 0.010, 0.20)), 0.01);              // bite line
	return d;
}

// Anything but head or orb is the skull, so stray values still draw something sensible.
float shape(vec3 p)
{
	if (uShape == 2)
		return length(p) - 0.62;  // the orb
	if (uShape == 1)
		return headSDF(p);
	return skullSDF(p);
}

// Two primitives whose solid holds the shape's solid, for skipping empty space and for the
// trail's outline; not a true distance. The head's neck sphere of radius 0.62 about the neck
// base holds the neck capsule (0.34 + 0.23 from the base) at every tilt.
float shapeLo(vec3 p)
{
	if (uShape == 2)
		return length(p) - 0.62;  // the orb is already cheap
	if (uShape == 1) {
		float skull = sdEll(p - vec3(-0.04, 0.06, 0.0), vec3(0.76, 0.70, 0.54));
		float neck = length(p - vec3(-0.08, -0.38, 0.0)) - 0.62;
		return min(skull, neck) - 0.03;
	}
	float cranium = sdEll(p - vec3(-0.03, 0.17, 0.0), vec3(0.66, 0.58, 0.50));
	float jaw = sdEll(p - vec3(0.30, -0.40, 0.0), vec3(0.46, 0.46, 0.50));
	return min(cranium, jaw) - 0.07;
}

// One period of the volume spans 1.0; the volume has a single level, and an explicit level
// keeps lookups inside early-exit loops defined.
float n3(vec3 p)
{
	return textureLod(uNoise, p, 0.0).r;
}

// Weights sum to 1, so the result stays in 0..1 around 0.5.
float fbm3(vec3 p)
{
	return 0.55 * n3(p)
		+ 0.30 * n3(p * 2.03 + vec3(0.21, 0.37, 0.11))
		+ 0.15 * n3(p * 4.11 + vec3(0.53, 0.17, 0.71));
}
