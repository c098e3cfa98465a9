// The common GLSL chunk: it compiles in both stages, and its functions evaluated on the real driver.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "GlslRig.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/ShaderSource.h"
#include "fx/shaders/ShaderChunks.h"

namespace {


std::vector<GlslProbe> probesOf(const std::vector<std::pair<const char*, const char*>>& table)
{
	std::vector<GlslProbe> probes;
	for (const auto& [name, expression] : table)
		probes.push_back({name, expression});
	return probes;
}

using CommonChunk = GlTestContext;

// The chunk declares no inputs, outputs or uniforms, so it must compile in either stage.
TEST_F(CommonChunk, CompilesInTheVertexAndTheFragmentStage)
{
	struct Case {
		const char* name;
		GLenum kind;
		const char* main;
	};
	const Case cases[] = {
		{"vertex", GL_VERTEX_SHADER, "void main() { gl_Position = vec4(hsv2rgb(vec3(fbm3(vec3(1.0), 3))), 1.0); }\n"},
		{"fragment", GL_FRAGMENT_SHADER, "out vec4 c;\nvoid main() { c = vec4(curl2(gl_FragCoord.xy, 1.0), 0.0, 1.0); }\n"},
	};
	for (const Case& c : cases) {
		const std::string source = std::string("#version 410 core\n//#include common\n") + c.main;
		std::string log;
		const GLuint shader = fx::gl::compileStage(c.kind, fx::gl::expandIncludes(source.c_str()).c_str(), log);
		EXPECT_NE(shader, 0u) << c.name << ":\n" << log;
		fx::gl::gl.glDeleteShader(shader);
	}
}

float fract(float x)
{
	return x - std::floor(x);
}

// hash12 and luma written again in C++, step by step as in the chunk.
float hash12Cpu(float x, float y)
{
	float ax = fract(x * 0.1031f);
	float ay = fract(y * 0.1031f);
	float az = fract(x * 0.1031f);
	const float s = ax * (ay + 33.33f) + ay * (az + 33.33f) + az * (ax + 33.33f);
	ax += s;
	ay += s;
	az += s;
	return fract((ax + ay) * az);
}

float lumaCpu(float r, float g, float b)
{
	return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

// llvmpipe matches the C++ bit for bit, but the hash multiplies numbers near 50 before fract,
// so a compiler that fuses multiply-adds may differ by about 1e-4.
constexpr float kHashTolerance = 1e-3f;

TEST_F(CommonChunk, Hash12AndLumaMatchTheFormulaOnTheCpu)
{
	struct Case {
		const char* name;
		float x, y, z;
		bool hash;
	};
	const Case cases[] = {
		{"hash12(12, 7)", 12.0f, 7.0f, 0.0f, true},
		{"hash12(100.5, 3.25)", 100.5f, 3.25f, 0.0f, true},
		{"hash12(0.3, 0.7)", 0.3f, 0.7f, 0.0f, true},
		{"hash12(1919, 1079)", 1919.0f, 1079.0f, 0.0f, true},
		{"luma(1, 1, 1)", 1.0f, 1.0f, 1.0f, false},
		{"luma(0.25, 0.5, 2)", 0.25f, 0.5f, 2.0f, false},
		{"luma(1, 0, 0)", 1.0f, 0.0f, 0.0f, false},
	};
	std::vector<GlslProbe> probes;
	for (const Case& c : cases) {
		const std::string args = std::to_string(c.x) + ", " + std::to_string(c.y);
		probes.push_back({c.name, c.hash ? "hash12(vec2(" + args + "))" : "luma(vec3(" + args + ", " + std::to_string(c.z) + "))"});
	}
	const GlslRigResult result = evaluateGlsl(probes);
	ASSERT_TRUE(result.ok) << result.error;
	for (std::size_t i = 0; i < std::size(cases); ++i) {
		const Case& c = cases[i];
		const float want = c.hash ? hash12Cpu(c.x, c.y) : lumaCpu(c.x, c.y, c.z);
		if (c.hash) {
			// Away from the wrap at 0 and 1, where a rounding difference would flip the answer.
			ASSERT_GT(want, kHashTolerance) << c.name;
			ASSERT_LT(want, 1.0f - kHashTolerance) << c.name;
		}
		EXPECT_TRUE(glslNear(result.values[i], {want, want, want, want}, c.hash ? kHashTolerance : 1e-6f)) << c.name;
	}
	EXPECT_EQ(result.values[4][0], 1.0f) << "luma of white";
}

TEST_F(CommonChunk, Hash12IsTheSameOnEveryRunAndStaysInZeroToOne)
{
	GlslRigOptions options;
	// Every pixel coordinate of a 1920 x 1080 buffer, sampled on a coarse grid, and fractional ones.
	options.prelude = R"(
vec4 hash12Range()
{
	float lo = 1.0;
	float hi = 0.0;
	for (int y = 0; y < 1080; y += 7) {
		for (int x = 0; x < 1920; x += 13) {
			float h = hash12(vec2(float(x), float(y)) + 0.5);
			float k = hash12(vec2(float(x), float(y)) * 0.37 - 211.0);
			lo = min(lo, min(h, k));
			hi = max(hi, max(h, k));
		}
	}
	return vec4(lo, hi, 0.0, 0.0);
}
)";
	const std::vector<GlslProbe> probes = probesOf({
		{"pixel (10.5, 20.5)", "hash12(vec2(10.5, 20.5))"},
		{"pixel (10.5, 20.5) again", "hash12(vec2(10.5, 20.5))"},
		{"pixel (640.5, 359.5)", "hash12(vec2(640.5, 359.5))"},
		{"range", "hash12Range()"},
	});
	const GlslRigResult first = evaluateGlsl(probes, options);
	const GlslRigResult second = evaluateGlsl(probes, options);
	ASSERT_TRUE(first.ok) << first.error;
	ASSERT_TRUE(second.ok) << second.error;

	for (std::size_t i = 0; i < probes.size(); ++i)
		EXPECT_EQ(first.values[i], second.values[i]) << probes[i].name;
	EXPECT_EQ(first.values[0][0], first.values[1][0]);
	EXPECT_GE(first.values[3][0], 0.0f) << "smallest hash";
	EXPECT_LT(first.values[3][1], 1.0f) << "largest hash";
	// A hash stuck near one value would also pass the bounds.
	EXPECT_LT(first.values[3][0], 0.01f);
	EXPECT_GT(first.values[3][1], 0.99f);
}

TEST_F(CommonChunk, Hsv2rgbWrapsHueAndScalesByUnclampedValue)
{
	struct Case {
		const char* name;
		const char* expression;
		GlslVec4 want;
	};
	const Case cases[] = {
		{"hue 0 is red", "vec4(hsv2rgb(vec3(0.0, 1.0, 1.0)), 0.0)", {1.0f, 0.0f, 0.0f, 0.0f}},
		{"hue 1 is red", "vec4(hsv2rgb(vec3(1.0, 1.0, 1.0)), 0.0)", {1.0f, 0.0f, 0.0f, 0.0f}},
		{"hue -1 is red", "vec4(hsv2rgb(vec3(-1.0, 1.0, 1.0)), 0.0)", {1.0f, 0.0f, 0.0f, 0.0f}},
		{"hue 1/3 is green", "vec4(hsv2rgb(vec3(1.0 / 3.0, 1.0, 1.0)), 0.0)", {0.0f, 1.0f, 0.0f, 0.0f}},
		{"saturation 0 is grey", "vec4(hsv2rgb(vec3(0.7, 0.0, 0.5)), 0.0)", {0.5f, 0.5f, 0.5f, 0.0f}},
		{"value 1.1 at hue 0.05", "vec4(max(max(hsv2rgb(vec3(0.05, 0.85, 1.1)).r, hsv2rgb(vec3(0.05, 0.85, 1.1)).g), hsv2rgb(vec3(0.05, 0.85, 1.1)).b))", {1.1f, 1.1f, 1.1f, 1.1f}},
		{"value 1.1 at hue 0.6", "vec4(max(max(hsv2rgb(vec3(0.6, 0.85, 1.1)).r, hsv2rgb(vec3(0.6, 0.85, 1.1)).g), hsv2rgb(vec3(0.6, 0.85, 1.1)).b))", {1.1f, 1.1f, 1.1f, 1.1f}},
	};
	std::vector<GlslProbe> probes;
	for (const Case& c : cases)
		probes.push_back({c.name, c.expression});
	const GlslRigResult result = evaluateGlsl(probes);
	ASSERT_TRUE(result.ok) << result.error;
	for (std::size_t i = 0; i < std::size(cases); ++i)
		EXPECT_TRUE(glslNear(result.values[i], cases[i].want, 1e-5f)) << cases[i].name;
}

TEST_F(CommonChunk, FbmOctavesStopAtZeroAndAtEight)
{
	const std::vector<GlslProbe> probes = probesOf({
		{"fbm 0 octaves", "fbm(vec2(0.37, 1.91), 0)"},
		{"fbm -2 octaves", "fbm(vec2(0.37, 1.91), -2)"},
		{"fbm3 0 octaves", "fbm3(vec3(0.37, 1.91, 2.5), 0)"},
		{"fbm 12 and 8 octaves", "vec4(fbm(vec2(0.37, 1.91), 12), fbm(vec2(0.37, 1.91), 8), fbm(vec2(0.37, 1.91), 7), 0.0)"},
		{"fbm3 12 and 8 octaves", "vec4(fbm3(vec3(0.37, 1.91, 2.5), 12), fbm3(vec3(0.37, 1.91, 2.5), 8), fbm3(vec3(0.37, 1.91, 2.5), 7), 0.0)"},
	});
	const GlslRigResult result = evaluateGlsl(probes);
	ASSERT_TRUE(result.ok) << result.error;
	for (std::size_t i = 0; i < 3; ++i)
		EXPECT_EQ(result.values[i], (GlslVec4{0.0f, 0.0f, 0.0f, 0.0f})) << probes[i].name;
	for (std::size_t i = 3; i < 5; ++i) {
		const GlslVec4& v = result.values[i];
		EXPECT_EQ(v[0], v[1]) << probes[i].name << ": more than 8 octaves were summed";
		EXPECT_NE(v[1], v[2]) << probes[i].name << ": the 8th octave added nothing";
	}
}

TEST_F(CommonChunk, PremultiplyHelpersClampAndRefuseTinyAlpha)
{
	struct Case {
		const char* name;
		const char* expression;
		GlslVec4 want;
	};
	const Case cases[] = {
		{"unpremul of alpha 1e-6", "unpremul(vec4(0.5, 0.25, 1.0, 1e-6))", {0.0f, 0.0f, 0.0f, 0.0f}},
		{"unpremul of alpha 0.5", "unpremul(vec4(0.25, 0.5, 0.0, 0.5))", {0.5f, 1.0f, 0.0f, 0.5f}},
		{"premul clamps colour and alpha", "premul(vec4(2.0, 0.5, -1.0, 1.5))", {1.0f, 0.5f, 0.0f, 1.0f}},
		{"over", "over(vec4(0.25, 0.0, 0.0, 0.5), vec4(0.0, 1.0, 0.0, 1.0))", {0.25f, 0.5f, 0.0f, 1.0f}},
		{"matteOf mode 0 is the alpha", "matteOf(vec4(0.1, 0.2, 0.3, 0.6), 0, 0.5, 0.1)", {0.6f, 0.6f, 0.6f, 0.6f}},
		{"matteOf unknown mode is the alpha", "matteOf(vec4(0.1, 0.2, 0.3, 0.6), 9, 0.5, 0.1)", {0.6f, 0.6f, 0.6f, 0.6f}},
		{"matteOf mode 5 of transparent", "matteOf(vec4(0.0), 5, 0.5, 0.1)", {1.0f, 1.0f, 1.0f, 1.0f}},
		{"matteOf mode 1 keeps a bright subject", "matteOf(vec4(0.5, 0.5, 0.5, 0.5), 1, 0.5, 0.1)", {0.5f, 0.5f, 0.5f, 0.5f}},
		{"matteOf mode 2 drops a bright subject", "matteOf(vec4(0.5, 0.5, 0.5, 0.5), 2, 0.5, 0.1)", {0.0f, 0.0f, 0.0f, 0.0f}},
		{"matteOf mode 3 keys out green", "matteOf(vec4(0.0, 1.0, 0.0, 1.0), 3, 0.2, 0.1)", {0.0f, 0.0f, 0.0f, 0.0f}},
		{"despill mode 3", "vec4(despill(vec3(0.2, 0.9, 0.4), 3), 0.0)", {0.2f, 0.4f, 0.4f, 0.0f}},
		{"median3", "median3(vec3(0.9, 0.1, 0.4))", {0.4f, 0.4f, 0.4f, 0.4f}},
	};
	std::vector<GlslProbe> probes;
	for (const Case& c : cases)
		probes.push_back({c.name, c.expression});
	const GlslRigResult result = evaluateGlsl(probes);
	ASSERT_TRUE(result.ok) << result.error;
	for (std::size_t i = 0; i < std::size(cases); ++i)
		EXPECT_TRUE(glslNear(result.values[i], cases[i].want, 1e-6f)) << cases[i].name;
}

// A program may add its own fbm3(vec3) beside the chunk's fbm3(vec3, int); GLSL picks by arguments.
TEST_F(CommonChunk, OwnOneArgumentFbm3OverloadsTheChunksTwoArgumentOne)
{
	const std::vector<GlslProbe> probes = probesOf({
		{"one argument", "fbm3(vec3(0.25, 0.5, 0.75))"},
		{"two arguments", "fbm3(vec3(0.25, 0.5, 0.75), 3)"},
	});
	GlslRigOptions overloaded;
	overloaded.prelude = "float fbm3(vec3 p)\n{\n\treturn 42.0 + p.x;\n}\n";
	const GlslRigResult own = evaluateGlsl(probes, overloaded);
	const GlslRigResult chunkOnly = evaluateGlsl({probes[1]});
	ASSERT_TRUE(own.ok) << own.error;
	ASSERT_TRUE(chunkOnly.ok) << chunkOnly.error;

	EXPECT_EQ(own.values[0][0], 42.25f);
	EXPECT_EQ(own.values[1], chunkOnly.values[0]);
	EXPECT_NE(own.values[1][0], 0.0f);
}

}  // namespace
