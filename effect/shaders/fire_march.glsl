
// How far upwind the trail's farthest source lies; louder audio stretches it.
float trailReach(float lvl)
{
	return uLength * (0.8 + 0.5 * lvl);
}

// Sphere around the shape and its whole trail: xyz its centre, w its radius.
vec4 flameBound(float lvl)
{
	float tail = trailReach(lvl) + 0.45;
	return vec4(uWind * (tail * 0.5), 1.05 + tail * 0.5);
}

// How far the surface displacement and the flame tongues can reach beyond shapeLo, so the
// cheap bound never lets the trace step over fire.
float traceMargin(float lvl)
{
	float displacement = 0.5 * (0.06 + 0.07 * uTurb) * (0.85 + 0.35 * lvl) * 1.35;
	float tongues = 0.3 * (0.35 + 0.30 * uTurb) * (0.8 + 0.4 * lvl);
	return 0.30 + displacement + tongues;
}

// Step budgets from the quality's uSteps; the loops' fixed bounds (64 and 32) hold them all.
int traceSteps(int steps)
{
	return 18 + steps / 2;
}

int trailSamples(int steps)
{
	return steps / 3 + 8;
}

// Behind the surface fewer samples do: little light gets through there.
int backTrailSamples(int steps)
{
	return trailSamples(steps) / 2 + 4;
}

// The ray's segment inside flameBound; false when the ray misses it.
bool clipToBound(vec3 ro, vec3 rd, out float t0, out float t1)
{
	vec4 bound = flameBound(uFireLevel);
	vec3 oc = ro - bound.xyz;
	float b = dot(oc, rd);
	float c = dot(oc, oc) - bound.w * bound.w;
	float h = b * b - c;
	t0 = 0.0;
	t1 = 0.0;
	if (h < 0.0)
		return false;
	h = sqrt(h);
	t0 = max(-b - h, 0.0);
	t1 = -b + h;
	return true;
}

// How much of the shape's outline, carried downwind, reaches p. Flames rise as they trail,
// so each source lies upwind and a little lower on screen; nearer sources weigh more.
float trailSource(vec3 p)
{
	float fl = 0.0;
	for (int k = 1; k <= 3; ++k) {
		float s = float(k) / 3.0;
		vec3 up = p - uWind * (s * trailReach(uFireLevel)) - uRot[1] * (s * s * uLength * 0.3);
		vec3 uq = up * 0.15;
		// Only the first tap moves with time: the sources wander without the trail sliding.
		vec3 j = vec3(n3(uq + uTrailWander), n3(uq + 3.1), n3(uq + 7.7)) - 0.5;
		fl = max(fl, smoothRamp(0.10, -0.06, shapeLo(up + j * uTurb * 0.6)) * (1.0 - 0.6 * s));
	}
	return fl;
}

// One trail sample at p, dtw long: billowing, self-shadowed smoke and flame.
void trailSample(vec3 p, float dtw, inout vec3 col, inout float trans)
{
	// Where the sample lies against the shape and the wind.
	float along = dot(p, uWind);
	float ds = shapeLo(p) + 0.05;

	// Downwind of the shape's middle, from just inside the bound out to a reach that grows
	// with the trail length.
	float wreg = smoothstep(-0.45, 0.0, along) * smoothstep(-0.06, 0.02, ds)
		* (1.0 - smoothstep(0.1 + uLength * 1.1, 0.3 + uLength * 1.4, ds));
	if (wreg <= 0.001)
		return;

	// Flame source.
	float fl = trailSource(p);

	// Billows, stretched along the wind, rising and drifting downwind.
	vec3 pw = p - uWind * (along * 0.30);
	vec3 fq = pw * 0.10 + uBillowDrift;
	float bil = fbm3(fq);

	// 1 next to the shape, 0 far down the trail.
	float nearH = 1.0 - smoothstep(0.0, 0.25 + 0.4 * uLength, ds);

	// Chunky blobs where the billows are high, a little sparser far out, denser near the shape.
	float far = 0.05 * (1.0 - nearH);
	float dens = fl * smoothstep(0.44 + far, 0.54 + far, bil) * (5.0 + 4.0 * nearH) * wreg;

	// Shade: lit from the shape's side and from above, so the folds between billows go dark.
	if (dens > 0.002) {
		vec3 L = normalize(uRot[1] - uWind * 0.8);
		float bil2 = fbm3(fq + L * 0.0075);
		float lit = clamp(0.60 + 10.0 * (bil - bil2), 0.10, 1.45);
		// The trail never gets hotter than the middle of the palette.
		float tt = clamp(0.03 + 0.34 * nearH + 0.30 * (bil - 0.55), 0.0, 0.50);
		vec3 e = ramp(tt) * (0.95 + 0.8 * tt) * lit * uIntensity;
		float a = 1.0 - exp(-dens * dtw * 6.0);
		col += e * a * trans;
		// Smoke hides less than it emits, and least next to the shape, so the fire shows through.
		trans *= 1.0 - a * (0.45 + 0.4 * uSmoke) * (1.0 - 0.7 * nearH);
	}
}

// The smoke and flame trail over [ta, tb] with n samples (at most 32), front to back.
void wisps(vec3 ro, vec3 rd, float ta, float tb, int n, inout vec3 col, inout float trans)
{
	// No trail, or nothing to march.
	if (uLength <= 0.01 || tb <= ta)
		return;

	// A fixed per-pixel jitter of the first sample; the composite pass smooths the grain.
	float dtw = (tb - ta) / float(n);
	float tw = ta + dtw * (0.25 + 0.5 * hash12(gl_FragCoord.xy));

	// March until the samples run out or almost no light gets through.
	for (int i = 0; i < 32; ++i) {
		if (i >= n || trans < 0.01)
			break;
		trailSample(ro + rd * tw, dtw, col, trans);
		tw += dtw;
	}
}

// Sphere tracing of the displaced fire surface over [t0, t1]. On a hit t is the hit point;
// dmin and tmin keep the closest approach for the silhouette rim.
bool traceSurface(vec3 ro, vec3 rd, float t0, float t1, out float t, out float dmin, out float tmin)
{
	t = t0;
	dmin = 1.0e9;
	tmin = t0;
	float margin = traceMargin(uFireLevel);
	int nTrace = traceSteps(uSteps);
	for (int i = 0; i < 64; ++i) {
		if (i >= nTrace || t > t1)
			break;
		// The cheap bound first.
		vec3 p = ro + rd * t;
		float dl = shapeLo(p);
		// Far from the shape the bound minus the margin is a safe step.
		float d = dl > margin + 0.05 ? dl - margin : surf(p);
		// Closest approach.
		if (d < dmin) {
			dmin = d;
			tmin = t;
		}
		// Ragged downwind regions are accepted at a coarser threshold.
		if (d < 0.25 * uPx + 0.035 * ragAt(p))
			return true;
		// Under-relaxed, since the displaced field is no true distance; never under 0.6 pixel.
		t += max(d * 0.62, 0.6 * uPx);
	}
	return false;
}

// Normal of the displaced fire surface, by central differences.
vec3 surfNormal(vec3 p)
{
	const float e = 0.012;
	return normalize(vec3(
		surf(p + vec3(e, 0.0, 0.0)) - surf(p - vec3(e, 0.0, 0.0)),
		surf(p + vec3(0.0, e, 0.0)) - surf(p - vec3(0.0, e, 0.0)),
		surf(p + vec3(0.0, 0.0, e)) - surf(p - vec3(0.0, 0.0, e))));
}

// Share of five samples 0.1 to 0.9 behind pb that lie inside the shape: a thick middle burns
// as a hot core, thin rims stay red.
float fireBehind(vec3 pb, vec3 rd)
{
	float inside = 0.0;
	for (int i = 0; i < 5; ++i)
		inside += smoothRamp(0.04, -0.04, shape(pb + rd * (0.1 + 0.2 * float(i))));
	return 0.2 * inside;
}

// The head's neck cools towards its burnt end; other shapes have no neck.
float neckCooling(vec3 ps)
{
	if (uShape != 1)
		return 0.0;
	return smoothstep(0.02, 0.24, dot(ps - vec3(-0.08, -0.38, 0.0), uNeckHang));
}

// The shell under the hit point ps, premultiplied, with its transmittance in w: nine samples of
// burning volume under the surface, with ivory bone where the fire has sunk to the skull.
vec4 burningShell(vec3 ps, vec3 rd)
{
	// The hit point's blended normal and its hollows.
	vec3 ns = surfNormal(ps);
	vec3 nbase = shapeN(ps);
	vec3 n = normalize(mix(nbase, ns, 0.45));
	float facing = clamp(-dot(n, rd), 0.0, 1.0);
	vec3 pb = ps - nbase * shape(ps);
	float ao = shapeAO(pb, nbase);

	float thick = fireBehind(pb, rd);
	float neckCool = neckCooling(ps);

	// Grazing rims run cooler where the fire is calm and hotter where it is ragged; the shell's
	// softness matches the trace's hit threshold.
	float rag = ragAt(ps);
	float rimHot = (1.0 - facing) * (0.30 * rag - 0.10);
	float soft = 0.25 * uPx + 0.035 * rag;
	float dti = 0.022 + soft * 0.35;

	vec3 ci = vec3(0.0);
	float ti = 1.0;
	for (int i = 0; i < 9; ++i) {
		float depth = (float(i) + 0.5) * dti;
		vec3 p = ps + rd * depth;
		float body = smoothRamp(soft, -soft - 0.5 * uPx, surf(p));
		float T = temp(p, depth, facing, thick, ao) - 0.06 * (1.0 - body) - 0.22 * neckCool + rimHot;
		vec3 em = ramp(T) * (1.32 + 0.6 * T * T) * uIntensity;
		// Extinction rises from 34 to 74 per head unit over the first 0.05 of depth.
		float a = (1.0 - exp(-dti * (34.0 + 40.0 * smoothstep(0.0, 0.05, depth)))) * body;
		ci += em * a * ti;
		ti *= 1.0 - a;
	}

	// Bone is lit by facing and premultiplied by the shell's opacity.
	if (uBone > 0.0) {
		vec3 bone = vec3(0.92, 0.84, 0.70) * (0.35 + 0.65 * facing) * (1.0 - ti);
		ci = mix(ci, bone, uBone * 0.55 * smoothRamp(0.02, -0.06, shape(ps)));
	}
	return vec4(ci, ti);
}

// The trail in front of the surface, or along the whole segment when the ray missed it.
void frontTrail(vec3 ro, vec3 rd, float t0, float tEnd, inout vec3 col, inout float trans)
{
	wisps(ro, rd, t0, tEnd, trailSamples(uSteps), col, trans);
}

// Fire seen through thin or soft parts of the shell.
void backTrail(vec3 ro, vec3 rd, float t, float t1, inout vec3 col, inout float trans)
{
	if (trans > 0.04)
		wisps(ro, rd, t + 0.05, t1, backTrailSamples(uSteps), col, trans);
}

// A thin red rim where the ray only just missed the surface, at its closest approach (anti-aliasing).
void rim(vec3 ro, vec3 rd, float dmin, float tmin, inout vec3 col, inout float trans)
{
	float cov = (1.0 - smoothstep(0.0, 2.0 * uPx, dmin)) * 0.85;
	vec3 pm = ro + rd * tmin;
	col += ramp(temp(pm, 0.0, 0.0, 0.0, 1.0) * 0.7) * 0.8 * uIntensity * cov * trans;
	trans *= 1.0 - cov;
}

void main()
{
	// Orthographic ray into the screen, in head-local space.
	vec2 sp = vec2((vUV.x - uPos.x) * uAspect, vUV.y - uPos.y) / max(uSize, 0.05);
	vec3 ro = uRot * vec3(sp, 2.0);
	vec3 rd = uRot * vec3(0.0, 0.0, -1.0);

	// Nothing outside the sphere around shape and trail can burn.
	float t0;
	float t1;
	if (!clipToBound(ro, rd, t0, t1)) {
		fragColor = vec4(0.0);
		return;
	}

	float t;
	float dmin;
	float tmin;
	bool hit = traceSurface(ro, rd, t0, t1, t, dmin, tmin);

	// Front-to-back accumulators.
	vec3 col = vec3(0.0);
	float trans = 1.0;
	frontTrail(ro, rd, t0, hit ? t : t1, col, trans);
	if (hit) {
		vec4 shell = burningShell(ro + rd * t, rd);
		col += shell.rgb * trans;
		trans *= shell.a;
		backTrail(ro, rd, t, t1, col, trans);
	} else {
		rim(ro, rd, dmin, tmin, col, trans);
	}

	// Premultiplied light, not clamped; coverage in alpha.
	fragColor = vec4(col, clamp(1.0 - trans, 0.0, 1.0));
}
