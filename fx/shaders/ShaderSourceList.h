#pragma once
// The kit's GLSL texts, for checks outside the plugin: the offline validator and the
// build-everything test walk this list. A kit text joins by adding one line; an effect lists
// its programs with the same entry type in a list of its own, since the kit must not know it.
// Header-only, so the plugin itself never links a text it does not use.

#include "fx/gl/GlHeaders.h"
#include "fx/shaders/ShaderChunks.h"

namespace fx::shaders {

struct ShaderSourceEntry {
	// A file-name stem, unique in the list.
	const char* name;
	// GL_VERTEX_SHADER or GL_FRAGMENT_SHADER.
	GLenum stage;
	// Before include expansion, as handed to ShaderProgram::build.
	const char* source;
};

// No program of the plugin carries the snoise tag, and a chunk may only be half used by the
// programs that do include it; these probes call every function so each chunk is checked whole.
inline constexpr char kCommonChunkProbe[] = R"(#version 410 core
//#include common
out vec4 fragColor;

void main()
{
	vec2 p = gl_FragCoord.xy;
	vec3 p3 = gl_FragCoord.xyz;
	float f = PI + hash11(p.x) + hash12(p) + hash22(p).x + hash32(p).x + hash13(p3);
	f += vnoise(p) + vnoise3(p3) + gnoise(p) + fbm(p, 4) + fbm3(p3, 4) + curl2(p, 1.0).x;
	vec3 c = hsv2rgb(rgb2hsv(vec3(f, 0.5, 0.25)));
	vec4 pm = over(premul(vec4(c, 0.5)), unpremul(vec4(c, 0.75)));
	f += luma(c) + median3(c) + screenBlend(c, pm.rgb).x + matteOf(pm, 1, 0.5, 0.1);
	fragColor = vec4(despill(c, 3), f);
}
)";

inline constexpr char kSnoiseChunkProbe[] = R"(#version 410 core
//#include snoise
out vec4 fragColor;

void main()
{
	vec3 g;
	float n = snoiseg(gl_FragCoord.xyz, g) + snoise3(gl_FragCoord.xyz);
	fragColor = vec4(g, n) + vec4(curlS(gl_FragCoord.xy, 1.0), 0.0, 0.0);
}
)";

inline const ShaderSourceEntry kShaderSources[] = {
	{"fullscreen", GL_VERTEX_SHADER, defaultVertexSource},
	{"common_probe", GL_FRAGMENT_SHADER, kCommonChunkProbe},
	{"snoise_probe", GL_FRAGMENT_SHADER, kSnoiseChunkProbe},
};

}  // namespace fx::shaders
