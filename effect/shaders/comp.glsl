#version 410 core
//#include common
in vec2 vUV;
out vec4 fragColor;

uniform sampler2D uFire;  // flame image: premultiplied emission (may exceed 1), coverage in alpha; mipmapped
uniform float uGlow;      // glow strength
uniform int uBg;          // 0 transparent, 1 black, 2 dark glow
uniform vec3 uBgCol;      // dark glow colour

float maxChannel(vec3 c)
{
	return max(c.r, max(c.g, c.b));
}

// Premultiplied background the flames are laid over.
vec4 background(vec2 uv)
{
	if (uBg == 1)
		return vec4(0.0, 0.0, 0.0, 1.0);
	if (uBg == 2) {
		// Circular in uv, centred a little below the middle; stays positive inside the frame.
		float t = 1.0 - 1.2 * distance(uv, vec2(0.5, 0.45));
		return vec4(mix(vec3(0.01, 0.0, 0.0), uBgCol, t), 1.0);
	}
	return vec4(0.0, 0.0, 0.0, 0.0);
}

void main()
{
	vec2 uv = vUV;

	// Sharp sample.
	vec4 f0 = texture(uFire, uv);

	// The sparsely sampled, jittered trail is smoothed into billows; solid fire stays sharp.
	vec4 s = textureLod(uFire, uv, 1.2);
	vec4 f = mix(s, f0, smoothstep(0.75, 0.98, f0.a));

	// Glow halo from the mip chain (levels past the chain's end clamp to its last level).
	vec3 g = 0.45 * textureLod(uFire, uv, 2.5).rgb + 0.55 * textureLod(uFire, uv, 4.5).rgb;

	// Colour.
	vec3 c = f.rgb + g * uGlow * 0.7;

	// Soft shoulder: hot cores roll off towards yellow-white instead of clipping flat.
	c = min(1.0 - exp(-1.6 * c), 1.0);

	// Coverage raised to the brightest channel keeps the hue in premultiplied form instead
	// of clamping the colour to the coverage (which turned red smoke olive).
	float a = max(max(f.a, min(1.0, luma(g) * uGlow * 1.2)), maxChannel(c));
	vec4 o = vec4(c, min(a, 1.0));

	// Premultiplied over the background.
	fragColor = o + background(uv) * (1.0 - o.a);
}
