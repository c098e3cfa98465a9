// The fire surface, raggedness, normal and hollows of the flame program, evaluated on the real
// driver over small noise volumes made here, so every expected value follows from the texels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FlameShaderPieces.h"
#include "GlTestContext.h"
#include "GlslRig.h"
#include "TestNoiseTexture.h"
#include "effect/EffectUniforms.h"
#include "effect/NoiseDrift.h"
#include "fx/gl/GlApi.h"

namespace {

using fx::gl::gl;

constexpr float kPi = 3.14159265f;
constexpr int kVolumeSide = 8;

std::vector<std::uint8_t> constantTexels(std::uint8_t value)
{
	return std::vector<std::uint8_t>(kVolumeSide * kVolumeSide * kVolumeSide, value);
}

// An uneven pattern whose texels run from 0 to `top`.
std::vector<std::uint8_t> patternTexels(int top)
{
	std::vector<std::uint8_t> texels;
	for (int z = 0; z < kVolumeSide; ++z)
		for (int y = 0; y < kVolumeSide; ++y)
			for (int x = 0; x < kVolumeSide; ++x)
				texels.push_back(static_cast<std::uint8_t>((x * 37 + y * 11 + z * 5 + x * y * z) % (top + 1)));
	return texels;
}

struct FireInputs {
	int shape = 0;  // 0 skull, 1 head, 2 orb
	float tiltRad = 0.0f;
	float wind[3] = {1.0f, 0.0f, 0.0f};
	float turb = 0.0f;
	float detail = 0.5f;
	float time = 3.7f;
	GLuint noise = 0;
};

// surf and its parts at one point for one fire level.
const char* kProbeHelpers = R"(
float withLevel(float lvl, vec3 p)
{
	uFireLevel = lvl;
	return surf(p);
}

vec4 surfParts(float lvl, vec3 p)
{
	return vec4(withLevel(lvl, p), shape(p), ragAt(p), 0.0);
}
)";

GlslRigResult evaluateFire(const std::vector<GlslProbe>& probes, const FireInputs& inputs,
	const std::string& helpers = "")
{
	GlslRigOptions options;
	options.prelude = withSettableFireLevel(flameShaderPieces(
						  {"fire_uniforms.glsl", "smooth_ramp.glsl", "fire_shapes.glsl", "fire_surface.glsl"})) +
		kProbeHelpers + helpers;
	GLint previousUnit = 0;
	GLint previousVolume = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
	gl.glActiveTexture(GL_TEXTURE0);
	glGetIntegerv(GL_TEXTURE_BINDING_3D, &previousVolume);
	options.bindInputs = [&inputs](fx::gl::ShaderProgram& program) {
		program.setInt("uShape", inputs.shape);
		program.setVec3("uNeckHang", -std::sin(inputs.tiltRad), -std::cos(inputs.tiltRad), 0.0f);
		program.setVec3("uWind", inputs.wind[0], inputs.wind[1], inputs.wind[2]);
		program.setFloat("uTurb", inputs.turb);
		program.setFloat("uDetail", inputs.detail);
		emberlich::FireUniforms uniforms = emberlich::locateFireUniforms(program);
		emberlich::setNoiseDrifts(uniforms, emberlich::noiseDrifts(inputs.time, {inputs.wind[0], inputs.wind[1], inputs.wind[2]}));
		program.setInt("uNoise", 0);
		glBindTexture(GL_TEXTURE_3D, inputs.noise);
	};
	GlslRigResult result = evaluateGlsl(probes, options);
	glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(previousVolume));
	gl.glActiveTexture(static_cast<GLenum>(previousUnit));
	return result;
}

std::string vec3Glsl(float x, float y, float z)
{
	return "vec3(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

float smooth(float e0, float e1, float x)
{
	const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
	return t * t * (3.0f - 2.0f * t);
}

const char* shapeName(int shape)
{
	return shape == 2 ? "orb" : shape == 1 ? "head" : "skull";
}

// surf over a volume of constant value v, where every noise tap reads v: the grown shape,
// displaced by (0.5 - v) * 2 amp, minus the tongue term. No neck cut.
float uncutSurf(float shape, float ragAt, float v, float turb, float lvl)
{
	const float rag = 0.1f + 0.9f * ragAt;
	const float amp = (0.06f + 0.07f * turb) * (0.85f + 0.35f * lvl) * (0.35f + rag);
	const float tongue = rag * rag * std::max(0.0f, v - 0.48f) * (0.35f + 0.30f * turb) * (0.8f + 0.4f * lvl);
	return shape - 0.02f + (0.5f - v) * amp * 2.0f - tongue;
}

using FireSurface = GlTestContext;

// Tolerance 1e-5 against the same formula evaluated here.
TEST_F(FireSurface, RaggednessIsZeroUpwindAndGrowsDownwind)
{
	struct Case {
		const char* name;
		float wind[3];
		float across[3];  // unit, perpendicular to the wind, in the screen plane
	};
	const Case cases[] = {
		{"wind +x", {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
		{"wind up-left", {-0.6f, 0.8f, 0.0f}, {0.8f, 0.6f, 0.0f}},
		{"wind towards the viewer", {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
	};
	for (const Case& c : cases) {
		std::vector<GlslProbe> probes;
		std::vector<float> along;
		std::vector<float> want;
		// Lines parallel to the wind at three offsets; along each, downwind distance grows.
		for (float offset : {-0.5f, 0.1f, 0.7f}) {
			for (int step = 0; step <= 12; ++step) {
				const float a = -0.8f + 0.15f * static_cast<float>(step);
				float p[3];
				for (int i = 0; i < 3; ++i)
					p[i] = c.wind[i] * a + c.across[i] * offset;
				const std::string at = vec3Glsl(p[0], p[1], p[2]);
				probes.push_back({at, "ragAt(" + at + ")"});
				along.push_back(a);
				want.push_back(smooth(-0.25f, 0.65f, a) * (0.6f + 0.4f * smooth(-0.2f, 0.5f, p[1])));
			}
		}
		FireInputs inputs;
		std::copy(std::begin(c.wind), std::end(c.wind), inputs.wind);
		const GlslRigResult result = evaluateFire(probes, inputs);
		ASSERT_TRUE(result.ok) << c.name << "\n" << result.error;
		for (std::size_t i = 0; i < probes.size(); ++i) {
			const float got = result.values[i][0];
			EXPECT_NEAR(got, want[i], 1e-5f) << c.name << " at " << probes[i].name;
			if (along[i] <= -0.25f) {
				EXPECT_EQ(got, 0.0f) << c.name << " upwind at " << probes[i].name;
			} else {
				EXPECT_GT(got, 0.0f) << c.name << " downwind at " << probes[i].name;
			}
			// Only for winds in the horizontal: otherwise the height term changes along the line too.
			if (c.wind[1] == 0.0f && i > 0 && along[i] > along[i - 1]) {
				EXPECT_GE(got, result.values[i - 1][0]) << c.name << " at " << probes[i].name;
			}
		}
	}
}

// Calm fire at the lowest level, far upwind (rag 0.1): the displacement reaches at most
// amp = 0.06 * (0.85 + 0.35 * 0.55) * 0.45 = 0.028153 either way, plus, only where the noise
// passes 0.48, a tongue of at most 0.01 * 0.52 * 0.35 * 1.02 = 0.001856.
TEST_F(FireSurface, CalmUpwindFireStaysWithinItsDisplacementOfTheGrownShape)
{
	const float amp = 0.06f * (0.85f + 0.35f * 0.55f) * 0.45f;
	const float maxTongue = 0.01f * 0.52f * 0.35f * (0.8f + 0.4f * 0.55f);
	struct Case {
		const char* name;
		std::vector<std::uint8_t> texels;
		float lowest;  // bounds of surf - (shape - 0.02), tolerance 2e-5
		float highest;
	};
	const Case cases[] = {
		{"all 0: pushed out by the full amplitude", constantTexels(0), amp, amp},
		{"all 255: pulled in by the full amplitude and the largest tongue", constantTexels(255),
			-amp - maxTongue, -amp - maxTongue},
		{"pattern below 0.48: displacement only", patternTexels(122), -amp, amp},
		{"pattern 0..255", patternTexels(255), -amp - maxTongue, amp},
	};
	const float points[][3] = {
		{-0.5f, 0.2f, 0.1f}, {-0.7f, 0.35f, -0.2f}, {-0.3f, 0.5f, 0.3f}, {-0.6f, -0.1f, 0.0f}, {-0.9f, 0.0f, 0.45f}};
	for (const Case& c : cases) {
		const TestNoiseTexture volume(kVolumeSide, c.texels);
		for (int shape = 0; shape <= 2; ++shape) {
			std::vector<GlslProbe> probes;
			for (const auto& p : points) {
				const std::string at = vec3Glsl(p[0], p[1], p[2]);
				probes.push_back({at, "surfParts(0.55, " + at + ")"});
			}
			FireInputs inputs;
			inputs.shape = shape;
			inputs.noise = volume.name();
			const GlslRigResult result = evaluateFire(probes, inputs);
			ASSERT_TRUE(result.ok) << result.error;
			for (std::size_t i = 0; i < probes.size(); ++i) {
				const GlslVec4& v = result.values[i];
				const std::string where = std::string(c.name) + ", " + shapeName(shape) + " at " + probes[i].name;
				ASSERT_EQ(v[2], 0.0f) << where << ": the point must lie upwind";
				const float displacement = v[0] - (v[1] - 0.02f);
				EXPECT_GE(displacement, c.lowest - 2e-5f) << where;
				EXPECT_LE(displacement, c.highest + 2e-5f) << where;
			}
		}
	}
}

// With every tap reading the same value the surface follows from the steps directly.
// Tolerance 2e-5. Head points lie high above the neck, where its cut cannot reach.
TEST_F(FireSurface, FollowsTheDisplacementAndTongueStepsForConstantNoise)
{
	const float turb = 1.2f;
	const float lvl = 1.3f;
	const float points[][3] = {
		{0.5f, 0.3f, 0.1f}, {-0.4f, 0.4f, 0.2f}, {0.1f, 0.6f, -0.3f}, {0.7f, 0.1f, 0.0f}, {-0.8f, 0.2f, 0.4f}, {0.2f, 0.15f, 0.5f}};
	for (int value : {0, 64, 200, 255}) {
		const TestNoiseTexture volume(kVolumeSide, constantTexels(static_cast<std::uint8_t>(value)));
		for (int shape = 0; shape <= 2; ++shape) {
			std::vector<GlslProbe> probes;
			for (const auto& p : points) {
				const std::string at = vec3Glsl(p[0], p[1], p[2]);
				probes.push_back({at, "surfParts(" + std::to_string(lvl) + ", " + at + ")"});
			}
			FireInputs inputs;
			inputs.shape = shape;
			inputs.wind[0] = 0.8f;
			inputs.wind[1] = 0.6f;
			inputs.turb = turb;
			inputs.detail = 0.3f;
			inputs.time = 5.0f;
			inputs.noise = volume.name();
			const GlslRigResult result = evaluateFire(probes, inputs);
			ASSERT_TRUE(result.ok) << result.error;
			for (std::size_t i = 0; i < probes.size(); ++i) {
				const GlslVec4& v = result.values[i];
				EXPECT_NEAR(v[0], uncutSurf(v[1], v[2], static_cast<float>(value) / 255.0f, turb, lvl), 2e-5f)
					<< shapeName(shape) << ", noise " << value << " at " << probes[i].name;
			}
		}
	}
}

// Lowest surf over points 0.375 to 1.0 below the neck base along the hanging direction, up
// to 0.2 to either side of the hanging line and 0.15 off the mid-plane: (value, x, y, z).
const char* kBelowNeckHelper = R"(
vec4 lowestSurfBelowNeck(float lvl)
{
	vec3 hang = uNeckHang;
	vec3 across = vec3(-hang.y, hang.x, 0.0);
	vec4 lowest = vec4(1.0e9, 0.0, 0.0, 0.0);
	for (int b = 0; b < 6; ++b) {
		for (int s = -2; s <= 2; ++s) {
			for (int z = 0; z < 3; ++z) {
				vec3 p = vec3(-0.08, -0.38, 0.0) + hang * (0.375 + 0.125 * float(b))
					+ across * (0.1 * float(s)) + vec3(0.0, 0.0, 0.075 * float(z));
				float d = withLevel(lvl, p);
				if (d < lowest.x)
					lowest = vec4(d, p);
			}
		}
	}
	return lowest;
}
)";

// The cut adds at most 0.08 (surface noise) and 0.05 (tongue noise) to the 0.24 below the
// base, so 0.37 below it the head has burnt away whatever the noise, level and turbulence.
TEST_F(FireSurface, HeadIsOutsideEverywhereMoreThan037BelowTheNeckBase)
{
	struct Case {
		const char* name;
		std::vector<std::uint8_t> texels;
	};
	const Case cases[] = {
		{"all 0", constantTexels(0)},
		{"all 255", constantTexels(255)},
		{"pattern 0..255", patternTexels(255)},
	};
	for (const Case& c : cases) {
		const TestNoiseTexture volume(kVolumeSide, c.texels);
		for (float tiltDeg : {-60.0f, 0.0f, 30.0f, 60.0f}) {
			FireInputs inputs;
			inputs.shape = 1;
			inputs.tiltRad = tiltDeg * kPi / 180.0f;
			inputs.wind[0] = -1.0f;  // the neck lies downwind: the wildest fire
			inputs.turb = 2.0f;
			inputs.noise = volume.name();
			const GlslRigResult result =
				evaluateFire({{"lowest", "lowestSurfBelowNeck(1.9)"}}, inputs, kBelowNeckHelper);
			ASSERT_TRUE(result.ok) << result.error;
			const GlslVec4& lowest = result.values[0];
			EXPECT_GT(lowest[0], 0.0f) << c.name << ", tilt " << tiltDeg << ": surf " << lowest[0] << " at ("
									   << lowest[1] << ", " << lowest[2] << ", " << lowest[3] << ")";
		}
	}
}

// At tilt -60 degrees the skull's jaw and the orb's lower front lie more than 0.37 below the
// neck base along the hanging direction; there they stay solid fire, where the head's would be
// cut away. Tolerance 2e-5 against the uncut steps.
TEST_F(FireSurface, SkullAndOrbHaveNoNeckCut)
{
	const float tilt = -kPi / 3.0f;
	struct Case {
		const char* name;
		int shape;
		float p[3];
	};
	const Case cases[] = {
		{"skull chin", 0, {0.56f, -0.70f, 0.0f}},
		{"skull upper teeth", 0, {0.56f, -0.44f, 0.0f}},
		{"skull lower teeth", 0, {0.55f, -0.56f, 0.1f}},
		{"orb lower front", 2, {0.5f, -0.2f, 0.0f}},
		{"orb lower front, off the mid-plane", 2, {0.45f, -0.35f, 0.1f}},
	};
	const TestNoiseTexture volume(kVolumeSide, constantTexels(128));
	const float v = 128.0f / 255.0f;
	const float turb = 1.0f;
	const float lvl = 1.0f;
	for (const Case& c : cases) {
		const float below = -(c.p[0] + 0.08f) * std::sin(tilt) - (c.p[1] + 0.38f) * std::cos(tilt);
		ASSERT_GT(below, 0.37f) << c.name;
		const std::string at = vec3Glsl(c.p[0], c.p[1], c.p[2]);
		FireInputs inputs;
		inputs.shape = c.shape;
		inputs.tiltRad = tilt;
		inputs.turb = turb;
		inputs.noise = volume.name();
		const GlslRigResult result = evaluateFire({{c.name, "surfParts(1.0, " + at + ")"}}, inputs);
		ASSERT_TRUE(result.ok) << result.error;
		const GlslVec4& got = result.values[0];
		EXPECT_LT(got[0], 0.0f) << c.name;
		EXPECT_NEAR(got[0], uncutSurf(got[1], got[2], v, turb, lvl), 2e-5f) << c.name;
	}
}

// Tolerance 1e-5 on the length. On the orb the normal is also radial, within 0.01: four
// tetrahedron taps 0.012 apart lean by about 0.012 times the mixed curvature, up to 0.006 here.
TEST_F(FireSurface, ShapeNormalIsUnitLength)
{
	const float points[][3] = {
		{0.64f, 0.0f, 0.0f}, {0.0f, 0.7f, 0.0f}, {0.0f, 0.0f, 0.44f}, {-0.62f, 0.0f, 0.0f}, {0.6f, -0.05f, 0.18f},
		{0.3f, -0.6f, 0.25f}, {-0.2f, -0.9f, 0.1f}, {0.35f, 0.35f, -0.35f}};
	for (int shape = 0; shape <= 2; ++shape) {
		std::vector<GlslProbe> probes;
		for (const auto& p : points) {
			const std::string at = vec3Glsl(p[0], p[1], p[2]);
			probes.push_back({at, "vec4(shapeN(" + at + "), length(shapeN(" + at + ")))"});
		}
		FireInputs inputs;
		inputs.shape = shape;
		inputs.tiltRad = 0.4f;
		const GlslRigResult result = evaluateFire(probes, inputs);
		ASSERT_TRUE(result.ok) << result.error;
		for (std::size_t i = 0; i < probes.size(); ++i) {
			const GlslVec4& n = result.values[i];
			EXPECT_NEAR(n[3], 1.0f, 1e-5f) << shapeName(shape) << " at " << probes[i].name;
			if (shape == 2) {
				const float* p = points[i];
				const float r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
				EXPECT_TRUE(glslNear(n, {p[0] / r, p[1] / r, p[2] / r, 1.0f}, 0.01f)) << "orb at " << probes[i].name;
			}
		}
	}
}

// Exactly 1 on paper; single precision may give 0.9999997, so tolerance 1e-6.
TEST_F(FireSurface, HollowsMeasureIsOneOnTheOrbAlongItsNormal)
{
	const float dirs[][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.6f, 0.48f, -0.64f},
		{-0.36f, 0.48f, 0.8f}};
	std::vector<GlslProbe> probes;
	for (const auto& d : dirs) {
		const std::string n = vec3Glsl(d[0], d[1], d[2]);
		probes.push_back({n, "shapeAO(" + n + " * 0.62, " + n + ")"});
	}
	FireInputs inputs;
	inputs.shape = 2;
	const GlslRigResult result = evaluateFire(probes, inputs);
	ASSERT_TRUE(result.ok) << result.error;
	for (std::size_t i = 0; i < probes.size(); ++i)
		EXPECT_TRUE(glslNear(result.values[i], {1.0f, 1.0f, 1.0f, 1.0f}, 1e-6f)) << probes[i].name;
}

}  // namespace
