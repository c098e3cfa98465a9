
vec3 sn_mod289(vec3 x)
{
	return x - floor(x * (1.0 / 289.0)) * 289.0;
}

vec4 sn_mod289(vec4 x)
{
	return x - floor(x * (1.0 / 289.0)) * 289.0;
}

// (34x + 10) x mod 289 is a permutation of 0..288: a hash without tables.
vec4 sn_permute(vec4 x)
{
	return sn_mod289(((x * 34.0) + 10.0) * x);
}

// Linear stand-in for the inverse square root; the gradient lengths stay near 1.
vec4 sn_tis(vec4 r)
{
	return 1.79284291400159 - 0.85373472095314 * r;
}

// 3D simplex noise after the public webgl-noise formulation, with its gradient carried along
// analytically: one evaluation instead of four for a curl or a normal.
float snoiseg(vec3 v, out vec3 g)
{
	const vec2 C = vec2(1.0 / 6.0, 1.0 / 3.0);
	const vec4 D = vec4(0.0, 0.5, 1.0, 2.0);

	// First corner: skew into the simplex lattice and back.
	vec3 i = floor(v + dot(v, C.yyy));
	vec3 x0 = v - i + dot(i, C.xxx);

	// The other three corners, ordered by which coordinate of x0 is largest.
	vec3 corner = step(x0.yzx, x0.xyz);
	vec3 l = 1.0 - corner;
	vec3 i1 = min(corner.xyz, l.zxy);
	vec3 i2 = max(corner.xyz, l.zxy);
	vec3 x1 = x0 - i1 + C.xxx;
	vec3 x2 = x0 - i2 + C.yyy;
	vec3 x3 = x0 - D.yyy;

	// Hash the corners, z first.
	i = sn_mod289(i);
	vec4 p = sn_permute(sn_permute(sn_permute(
		i.z + vec4(0.0, i1.z, i2.z, 1.0))
		+ i.y + vec4(0.0, i1.y, i2.y, 1.0))
		+ i.x + vec4(0.0, i1.x, i2.x, 1.0));

	// Gradients: a 7 x 7 grid folded onto an octahedron spreads directions evenly.
	float n_ = 0.142857142857;
	vec3 ns = n_ * D.wyz - D.xzx;
	vec4 j = p - 49.0 * floor(p * ns.z * ns.z);
	vec4 x_ = floor(j * ns.z);
	vec4 y_ = floor(j - 7.0 * x_);
	vec4 x = x_ * ns.x + ns.yyyy;
	vec4 y = y_ * ns.x + ns.yyyy;
	vec4 h = 1.0 - abs(x) - abs(y);
	vec4 b0 = vec4(x.xy, y.xy);
	vec4 b1 = vec4(x.zw, y.zw);
	vec4 s0 = floor(b0) * 2.0 + 1.0;
	vec4 s1 = floor(b1) * 2.0 + 1.0;
	vec4 sh = -step(h, vec4(0.0));
	vec4 a0 = b0.xzyw + s0.xzyw * sh.xxyy;
	vec4 a1 = b1.xzyw + s1.xzyw * sh.zzww;
	vec3 p0 = vec3(a0.xy, h.x);
	vec3 p1 = vec3(a0.zw, h.y);
	vec3 p2 = vec3(a1.xy, h.z);
	vec3 p3 = vec3(a1.zw, h.w);
	vec4 norm = sn_tis(vec4(dot(p0, p0), dot(p1, p1), dot(p2, p2), dot(p3, p3)));
	p0 *= norm.x;
	p1 *= norm.y;
	p2 *= norm.z;
	p3 *= norm.w;

	// Radial kernels: each corner's influence ends at distance sqrt(0.5), so only four count.
	vec4 m = max(0.5 - vec4(dot(x0, x0), dot(x1, x1), dot(x2, x2), dot(x3, x3)), 0.0);
	vec4 m2 = m * m;
	vec4 m3 = m2 * m;
	vec4 m4 = m2 * m2;
	vec4 pdotx = vec4(dot(p0, x0), dot(p1, x1), dot(p2, x2), dot(p3, x3));

	// d(m^4)/dx = -8 m^3 x, and d(p . x)/dx = p.
	vec4 t = m3 * pdotx;
	g = -8.0 * (t.x * x0 + t.y * x1 + t.z * x2 + t.w * x3);
	g += m4.x * p0 + m4.y * p1 + m4.z * p2 + m4.w * p3;
	g *= 105.0;
	return 105.0 * dot(m4, pdotx);
}

float snoise3(vec3 v)
{
	vec3 g;
	return snoiseg(v, g);
}

// The 2D curl of noise is divergence-free; z is meant to be time, so the flow evolves.
vec2 curlS(vec2 p, float z)
{
	vec3 g;
	snoiseg(vec3(p, z), g);
	return vec2(g.y, -g.x);
}
