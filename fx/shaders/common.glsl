
// ---- Ixo FX common GLSL ----
const float PI = 3.14159265359;

// Sine-free hashes: identical results on every driver and every frame.
float hash11(float p)
{
	float f = fract(p * 0.1031);
	float q = f * (f + 33.33);
	return fract(q * (q + q));
}

float hash12(vec2 p)
{
	vec3 a = fract(p.xyx * 0.1031);
	a += dot(a, a.yzx + 33.33);
	return fract((a.x + a.y) * a.z);
}

vec2 hash22(vec2 p)
{
	vec3 a = fract(p.xyx * vec3(0.1031, 0.1030, 0.0973));
	a += dot(a, a.yzx + 33.33);
	return fract(vec2((a.x + a.y) * a.z, (a.x + a.z) * a.y));
}

vec3 hash32(vec2 p)
{
	vec3 a = fract(p.xyx * vec3(0.1031, 0.1030, 0.0973));
	// y, x, z (hash22 uses y, z, x): every pattern seeded from this depends on the order.
	a += dot(a, a.yxz + 33.33);
	return fract(vec3((a.x + a.y) * a.z, (a.x + a.z) * a.y, (a.y + a.z) * a.x));
}

float hash13(vec3 p3)
{
	vec3 a = fract(p3 * 0.1031);
	a += dot(a, a.zyx + 31.32);
	return fract((a.x + a.y) * a.z);
}

float vnoise(vec2 p)
{
	vec2 i = floor(p);
	vec2 f = fract(p);
	vec2 u = f * f * (3.0 - 2.0 * f);
	float c00 = hash12(i);
	float c10 = hash12(i + vec2(1.0, 0.0));
	float c01 = hash12(i + vec2(0.0, 1.0));
	float c11 = hash12(i + vec2(1.0, 1.0));
	return mix(mix(c00, c10, u.x), mix(c01, c11, u.x), u.y);
}

float vnoise3(vec3 p)
{
	vec3 i = floor(p);
	vec3 f = fract(p);
	vec3 u = f * f * (3.0 - 2.0 * f);
	float c000 = hash13(i);
	float c100 = hash13(i + vec3(1.0, 0.0, 0.0));
	float c010 = hash13(i + vec3(0.0, 1.0, 0.0));
	float c110 = hash13(i + vec3(1.0, 1.0, 0.0));
	float c001 = hash13(i + vec3(0.0, 0.0, 1.0));
	float c101 = hash13(i + vec3(1.0, 0.0, 1.0));
	float c011 = hash13(i + vec3(0.0, 1.0, 1.0));
	float c111 = hash13(i + vec3(1.0, 1.0, 1.0));
	float z0 = mix(mix(c000, c100, u.x), mix(c010, c110, u.x), u.y);
	float z1 = mix(mix(c001, c101, u.x), mix(c011, c111, u.x), u.y);
	return mix(z0, z1, u.z);
}

float gnoise(vec2 p)
{
	vec2 i = floor(p);
	vec2 f = fract(p);
	// Quintic weights: continuous second derivative, so no creases where cells meet.
	vec2 u = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
	vec2 g00 = hash22(i) * 2.0 - 1.0;
	vec2 g10 = hash22(i + vec2(1.0, 0.0)) * 2.0 - 1.0;
	vec2 g01 = hash22(i + vec2(0.0, 1.0)) * 2.0 - 1.0;
	vec2 g11 = hash22(i + vec2(1.0, 1.0)) * 2.0 - 1.0;
	float v00 = dot(g00, f);
	float v10 = dot(g10, f - vec2(1.0, 0.0));
	float v01 = dot(g01, f - vec2(0.0, 1.0));
	float v11 = dot(g11, f - vec2(1.0, 1.0));
	return mix(mix(v00, v10, u.x), mix(v01, v11, u.x), u.y) * 1.4;
}

// Capped at 8 octaves so no caller's count can make the loop unbounded.
float fbm(vec2 p, int oct)
{
	float sum = 0.0;
	float amplitude = 0.5;
	for (int i = 0; i < oct && i < 8; i++) {
		sum += amplitude * gnoise(p);
		amplitude *= 0.5;
		// The offset keeps octaves from lining up at the origin.
		p = p * 2.03 + vec2(17.1, 9.2);
	}
	return sum;
}

float fbm3(vec3 p, int oct)
{
	float sum = 0.0;
	float amplitude = 0.5;
	for (int i = 0; i < oct && i < 8; i++) {
		sum += amplitude * (vnoise3(p) * 2.0 - 1.0);
		amplitude *= 0.5;
		p = p * 2.02 + vec3(11.3, 5.7, 3.1);
	}
	return sum;
}

// The curl of a scalar field is divergence-free, so advected smoke neither bunches nor thins.
vec2 curl2(vec2 p, float t)
{
	const float e = 0.05;
	float up = fbm(p + vec2(0.0, e) + t, 3);
	float down = fbm(p - vec2(0.0, e) + t, 3);
	float right = fbm(p + vec2(e, 0.0) + t, 3);
	float left = fbm(p - vec2(e, 0.0) + t, 3);
	return vec2(up - down, -(right - left)) / (2.0 * e);
}

// Rec. 709 weights.
float luma(vec3 c)
{
	return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// Branch-free: the two mixes sort the channels without divergent control flow.
vec3 rgb2hsv(vec3 c)
{
	vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
	vec4 p = mix(vec4(c.b, c.g, K.w, K.z), vec4(c.g, c.b, K.x, K.y), step(c.b, c.g));
	vec4 q = mix(vec4(p.x, p.y, p.w, c.r), vec4(c.r, p.y, p.z, p.x), step(p.x, c.r));
	float d = q.x - min(q.w, q.y);
	return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}

// Hue wraps; value is a plain factor and may exceed 1 for over-bright palettes.
vec3 hsv2rgb(vec3 c)
{
	vec3 k = abs(fract(c.x + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
	return c.z * mix(vec3(1.0, 1.0, 1.0), clamp(k - 1.0, 0.0, 1.0), c.y);
}

// Near-zero alpha carries no trustworthy colour; dividing would blow up noise.
vec4 unpremul(vec4 c)
{
	return c.a > 1e-5 ? vec4(c.rgb / c.a, c.a) : vec4(0.0, 0.0, 0.0, 0.0);
}

vec4 premul(vec4 c)
{
	float a = clamp(c.a, 0.0, 1.0);
	return vec4(clamp(c.rgb, 0.0, 1.0) * a, a);
}

vec4 over(vec4 a, vec4 b)
{
	return a + b * (1.0 - a.a);
}

float median3(vec3 v)
{
	return max(min(v.r, v.g), min(max(v.r, v.g), v.b));
}

vec3 screenBlend(vec3 a, vec3 b)
{
	return 1.0 - (1.0 - a) * (1.0 - b);
}

// soft is a width (>= 0), so every smoothstep below keeps its lower edge under its upper
// one; the 1e-4 keeps them apart when soft is 0.
float matteOf(vec4 pm, int mode, float thr, float soft)
{
	vec4 c = unpremul(pm);
	float m = 1.0;
	if (mode == 1) {
		m = smoothstep(thr - soft, thr + soft + 1e-4, luma(c.rgb));
	} else if (mode == 2) {
		m = 1.0 - smoothstep(thr - soft, thr + soft + 1e-4, luma(c.rgb));
	} else if (mode == 3) {
		m = 1.0 - smoothstep(thr, thr + soft + 1e-4, c.g - max(c.r, c.b));
	} else if (mode == 4) {
		m = 1.0 - smoothstep(thr, thr + soft + 1e-4, c.b - max(c.r, c.g));
	}
	return mode == 5 ? 1.0 : m * c.a;
}

vec3 despill(vec3 c, int mode)
{
	if (mode == 3) {
		c.g = min(c.g, max(c.r, c.b));
	} else if (mode == 4) {
		c.b = min(c.b, max(c.r, c.g));
	}
	return c;
}
// ---- end common ----
