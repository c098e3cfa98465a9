// The simplex-noise chunk: it compiles alone, and its analytic gradient against the noise itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "GlslRig.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/ShaderSource.h"
#include "fx/shaders/ShaderChunks.h"

namespace {


using SnoiseChunk = GlTestContext;

TEST_F(SnoiseChunk, CompilesAloneInTheVertexStage)
{
	const std::string source = fx::gl::expandIncludes(
		"#version 410 core\n//#include snoise\nvoid main() { gl_Position = vec4(curlS(vec2(0.5), 1.0), snoise3(vec3(0.5)), 1.0); }\n");
	std::string log;
	const GLuint shader = fx::gl::compileStage(GL_VERTEX_SHADER, source.c_str(), log);
	EXPECT_NE(shader, 0u) << log;
	fx::gl::gl.glDeleteShader(shader);
}

// Step of the central differences. Smaller steps lose digits to cancellation in single
// precision, larger ones feel the noise's curvature.
constexpr float kStep = 1e-3f;
// Gradient components reach about 6.5; on llvmpipe the two agree to 5e-4 at worst, and a
// wrong term in the gradient is off by far more than this.
constexpr float kGradientTolerance = 5e-3f;

TEST_F(SnoiseChunk, GradientAgreesWithCentralDifferencesOfTheNoise)
{
	const char* points[] = {
		"vec3(0.1, 0.2, 0.3)",
		"vec3(1.37, -2.11, 0.58)",
		"vec3(12.5, 3.25, -7.75)",
		"vec3(-40.3, 17.9, 101.1)",
		"vec3(0.77, 0.31, 5.02)",
		"vec3(123.456, -0.5, 2.0)",
	};
	std::string pointArray;
	for (const char* p : points)
		pointArray += std::string(pointArray.empty() ? "" : ", ") + p;

	GlslRigOptions options;
	options.includes = "//#include snoise\n";
	options.prelude = "const vec3 kPoints[" + std::to_string(std::size(points)) + "] = vec3[](" + pointArray + ");\n" + R"(
vec4 analytic(vec3 p)
{
	vec3 g;
	float n = snoiseg(p, g);
	return vec4(g, n);
}

vec4 centralDifference(vec3 p)
{
	const float h = )" + std::to_string(kStep) + R"(;
	vec3 dx = vec3(h, 0.0, 0.0);
	vec3 dy = vec3(0.0, h, 0.0);
	vec3 dz = vec3(0.0, 0.0, h);
	vec3 d = vec3(snoise3(p + dx) - snoise3(p - dx), snoise3(p + dy) - snoise3(p - dy), snoise3(p + dz) - snoise3(p - dz));
	return vec4(d / (2.0 * h), snoise3(p));
}

// Index 3k: analytic gradient and noise at point k; 3k + 1: differences and snoise3;
// 3k + 2: curlS beside (g.y, -g.x).
vec4 gradientProbe(int index)
{
	vec3 p = kPoints[index / 3];
	vec4 a = analytic(p);
	int part = index % 3;
	if (part == 0)
		return a;
	if (part == 1)
		return centralDifference(p);
	return vec4(curlS(p.xy, p.z), a.y, -a.x);
}

// The largest difference over a lattice of 512 points, and the largest gradient component.
vec4 worstOverGrid()
{
	float worst = 0.0;
	float largest = 0.0;
	for (int i = 0; i < 512; i++) {
		vec3 p = vec3(float(i % 8), float((i / 8) % 8), float(i / 64)) * 0.391 + vec3(0.013, -0.027, 0.041);
		vec3 g = analytic(p).xyz;
		vec3 d = abs(g - centralDifference(p).xyz);
		worst = max(worst, max(d.x, max(d.y, d.z)));
		largest = max(largest, max(abs(g.x), max(abs(g.y), abs(g.z))));
	}
	return vec4(worst, largest, 0.0, 0.0);
}
)";
	const int count = static_cast<int>(3 * std::size(points));
	const GlslRigResult result = evaluateGlslAt("index < " + std::to_string(count) + " ? gradientProbe(index) : worstOverGrid()", count + 1, options);
	ASSERT_TRUE(result.ok) << result.error;

	float largestGradient = 0.0f;
	for (std::size_t i = 0; i < std::size(points); ++i) {
		const GlslVec4& analytic = result.values[3 * i];
		const GlslVec4& differences = result.values[3 * i + 1];
		const GlslVec4& curl = result.values[3 * i + 2];
		const GlslVec4 wantGradient = {differences[0], differences[1], differences[2], analytic[3]};
		EXPECT_TRUE(glslNear(analytic, wantGradient, kGradientTolerance)) << points[i];
		EXPECT_EQ(analytic[3], differences[3]) << points[i] << ": snoise3 and snoiseg disagree";
		EXPECT_LE(std::fabs(analytic[3]), 1.0f) << points[i];
		EXPECT_TRUE(glslNear({curl[0], curl[1], 0.0f, 0.0f}, {curl[2], curl[3], 0.0f, 0.0f}, 0.0f)) << points[i];
		largestGradient = std::max({largestGradient, std::fabs(analytic[0]), std::fabs(analytic[1]), std::fabs(analytic[2])});
	}
	// Agreement between two zero vectors would prove nothing.
	EXPECT_GT(largestGradient, 0.5f);

	const GlslVec4& grid = result.values.back();
	EXPECT_LE(grid[0], kGradientTolerance) << "largest gradient component " << grid[1];
	EXPECT_GT(grid[1], 1.0f);
}

TEST_F(SnoiseChunk, NoiseStaysWithinOneAndUsesBothSigns)
{
	GlslRigOptions options;
	options.includes = "//#include snoise\n";
	options.prelude = R"(
vec4 noiseRange()
{
	float lo = 1.0;
	float hi = -1.0;
	for (int i = 0; i < 4096; i++) {
		vec3 p = vec3(float(i % 16), float((i / 16) % 16), float(i / 256)) * 0.173 - 1.3;
		float n = snoise3(p);
		lo = min(lo, n);
		hi = max(hi, n);
	}
	return vec4(lo, hi, 0.0, 0.0);
}
)";
	const GlslRigResult result = evaluateGlsl({{"range", "noiseRange()"}}, options);
	ASSERT_TRUE(result.ok) << result.error;
	const GlslVec4& range = result.values[0];
	EXPECT_GE(range[0], -1.0f);
	EXPECT_LE(range[1], 1.0f);
	EXPECT_LT(range[0], -0.5f);
	EXPECT_GT(range[1], 0.5f);
}

}  // namespace
