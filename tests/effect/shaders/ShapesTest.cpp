// The skull, head and orb distances and their cheap bound, evaluated on the real driver.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FlameShaderPieces.h"
#include "GlTestContext.h"
#include "GlslRig.h"

namespace {

constexpr float kPi = 3.14159265f;

struct ShapeInputs {
	int shape = 0;  // 0 skull, 1 head, 2 orb
	float tiltRad = 0.0f;
};

// First point along dir, from the origin, where the selected shape is no longer inside:
// a 0.001 march, then bisection.
const char* kCrossingHelper = R"(
float firstCrossing(vec3 dir)
{
	float t = 0.0;
	for (int i = 0; i < 1500; ++i) {
		if (shape(dir * (t + 0.001)) >= 0.0)
			break;
		t += 0.001;
	}
	float a = t;
	float b = t + 0.001;
	for (int i = 0; i < 24; ++i) {
		float m = 0.5 * (a + b);
		if (shape(dir * m) < 0.0)
			a = m;
		else
			b = m;
	}
	return 0.5 * (a + b);
}
)";

// Over an n^3 grid from `origin` with the given spacing, the largest shapeLo found where the
// shape is inside, and where: (value, x, y, z). llvmpipe stops a draw's loops after 65535
// iterations in all, so the grids of one draw stay well below that.
const char* kBoundBreachHelper = R"(
vec4 worstBoundBreach(vec3 origin, float spacing, int n)
{
	vec4 worst = vec4(-1.0e9, 0.0, 0.0, 0.0);
	for (int i = 0; i < n; ++i) {
		for (int j = 0; j < n; ++j) {
			for (int k = 0; k < n; ++k) {
				vec3 p = origin + spacing * vec3(float(i), float(j), float(k));
				if (shape(p) < 0.0) {
					float lo = shapeLo(p);
					if (lo > worst.x)
						worst = vec4(lo, p);
				}
			}
		}
	}
	return worst;
}
)";

GlslRigResult evaluateShapes(const std::vector<GlslProbe>& probes, ShapeInputs inputs,
	const std::string& helpers = "")
{
	GlslRigOptions options;
	options.prelude =
		flameShaderPieces({"fire_uniforms.glsl", "smooth_ramp.glsl", "fire_shapes.glsl"}) + helpers;
	options.bindInputs = [inputs](fx::gl::ShaderProgram& program) {
		program.setInt("uShape", inputs.shape);
		program.setVec3("uNeckHang", -std::sin(inputs.tiltRad), -std::cos(inputs.tiltRad), 0.0f);
	};
	return evaluateGlsl(probes, options);
}

std::string vec3Glsl(float x, float y, float z)
{
	return "vec3(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

const char* shapeName(int shape)
{
	return shape == 2 ? "orb" : shape == 1 ? "head" : "skull";
}

using FlameShapes = GlTestContext;

// Tolerance 0.0005: the modelled values are known to three decimals.
TEST_F(FlameShapes, DistancesAtTheOriginMatchTheModels)
{
	const GlslRigResult skullAndHead = evaluateShapes(
		{{"skull", "skullSDF(vec3(0.0))"}, {"head", "headSDF(vec3(0.0))"}}, {0, 0.0f});
	ASSERT_TRUE(skullAndHead.ok) << skullAndHead.error;
	EXPECT_TRUE(glslNear(skullAndHead.values[0], {-0.367f, -0.367f, -0.367f, -0.367f}, 5e-4f)) << "skull";
	EXPECT_TRUE(glslNear(skullAndHead.values[1], {-0.318f, -0.318f, -0.318f, -0.318f}, 5e-4f)) << "head";

	const GlslRigResult orb = evaluateShapes({{"orb", "shape(vec3(0.0))"}}, {2, 0.0f});
	ASSERT_TRUE(orb.ok) << orb.error;
	EXPECT_TRUE(glslNear(orb.values[0], {-0.62f, -0.62f, -0.62f, -0.62f}, 1e-6f)) << "orb";
}

TEST_F(FlameShapes, EllipsoidIsZeroAtItsExactCentre)
{
	const GlslRigResult result = evaluateShapes({{"unit radii", "sdEll(vec3(0.0), vec3(1.0))"},
		{"skull cranium radii", "sdEll(vec3(0.0), vec3(0.62, 0.54, 0.46))"},
		{"thin bite line radii", "sdEll(vec3(0.0), vec3(0.10, 0.010, 0.20))"}}, {});
	ASSERT_TRUE(result.ok) << result.error;
	for (const GlslVec4& value : result.values)
		EXPECT_TRUE(glslNear(value, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f));
}

// The surface must change sign within 0.005 of each modelled crossing, and that must be the
// first crossing met going out from the origin.
TEST_F(FlameShapes, SurfaceCrossesTheAxesWhereModelled)
{
	struct Case {
		const char* name;
		int shape;
		float tiltRad;
		float dir[3];
		float at;
	};
	const Case cases[] = {
		{"skull +x (brow ridge)", 0, 0.0f, {1.0f, 0.0f, 0.0f}, 0.643f},
		{"skull +y", 0, 0.0f, {0.0f, 1.0f, 0.0f}, 0.709f},
		{"skull +z", 0, 0.0f, {0.0f, 0.0f, 1.0f}, 0.426f},
		{"skull -x", 0, 0.0f, {-1.0f, 0.0f, 0.0f}, 0.618f},
		{"head +x", 1, 0.0f, {1.0f, 0.0f, 0.0f}, 0.617f},
		{"head +y", 1, 0.0f, {0.0f, 1.0f, 0.0f}, 0.693f},
		{"head +z", 1, 0.0f, {0.0f, 0.0f, 1.0f}, 0.459f},
		{"head -x", 1, 0.0f, {-1.0f, 0.0f, 0.0f}, 0.720f},
		{"head -y, neck at tilt 0", 1, 0.0f, {0.0f, -1.0f, 0.0f}, 0.936f},
		{"head -y, neck at tilt pi/6", 1, kPi / 6.0f, {0.0f, -1.0f, 0.0f}, 0.701f},
	};
	const float window = 0.005f;
	for (const Case& c : cases) {
		const std::string dir = vec3Glsl(c.dir[0], c.dir[1], c.dir[2]);
		const GlslRigResult result = evaluateShapes(
			{{"inside", "shape(" + dir + " * " + std::to_string(c.at - window) + ")"},
				{"outside", "shape(" + dir + " * " + std::to_string(c.at + window) + ")"},
				{"first crossing", "firstCrossing(" + dir + ")"}},
			{c.shape, c.tiltRad}, kCrossingHelper);
		ASSERT_TRUE(result.ok) << c.name << "\n" << result.error;
		const float crossing = result.values[2][0];
		EXPECT_LT(result.values[0][0], 0.0f) << c.name << ": first crossing at " << crossing;
		EXPECT_GT(result.values[1][0], 0.0f) << c.name << ": first crossing at " << crossing;
		EXPECT_NEAR(crossing, c.at, window) << c.name;
	}
}

// Tolerance 1e-6: mirrored features are evaluated at |z|, so both sides agree to rounding.
TEST_F(FlameShapes, EveryShapeIsMirrorSymmetricInZAtEveryTilt)
{
	const float points[][3] = {
		{0.60f, -0.05f, 0.18f},   // orbit, eye socket
		{0.44f, -0.14f, 0.27f},   // cheekbone
		{0.20f, 0.0f, 0.50f},     // temporal fossa
		{-0.04f, -0.22f, 0.40f},  // ear canal
		{0.30f, -0.60f, 0.25f},   // jaw side
		{-0.30f, -0.75f, 0.12f},  // neck
		{0.10f, 0.40f, 0.30f},    // crown
		{0.55f, -0.30f, 0.05f},   // lips, teeth
		{0.90f, 0.30f, 0.70f},    // outside
	};
	std::vector<GlslProbe> probes;
	for (const auto& p : points) {
		const std::string name = vec3Glsl(p[0], p[1], p[2]);
		probes.push_back({name, "vec4(shape(" + name + ") - shape(" + vec3Glsl(p[0], p[1], -p[2]) +
			"), shape(" + name + "), 0.0, 0.0)"});
	}
	for (int shape = 0; shape <= 2; ++shape) {
		for (float tiltDeg : {-60.0f, -25.0f, 0.0f, 30.0f, 60.0f}) {
			const GlslRigResult result = evaluateShapes(probes, {shape, tiltDeg * kPi / 180.0f});
			ASSERT_TRUE(result.ok) << result.error;
			for (std::size_t i = 0; i < probes.size(); ++i) {
				const GlslVec4& v = result.values[i];
				EXPECT_NEAR(v[0], 0.0f, 1e-6f)
					<< shapeName(shape) << " at tilt " << tiltDeg << " at " << probes[i].name;
				EXPECT_TRUE(std::isfinite(v[1])) << shapeName(shape) << " at " << probes[i].name;
			}
		}
	}
}

// Tolerance 1e-6; the three shapes differ by far more than that at these points.
TEST_F(FlameShapes, ShapeSelectsHeadForOneOrbForTwoAndSkullForAnythingElse)
{
	struct Case {
		const char* name;
		int shape;
		const char* reference;  // a GLSL function of vec3
	};
	const Case cases[] = {
		{"0 skull", 0, "skullSDF"},
		{"3 skull", 3, "skullSDF"},
		{"-1 skull", -1, "skullSDF"},
		{"1 head", 1, "headSDF"},
		{"2 orb", 2, "orbDistance"},
	};
	const char* orbHelper = "\nfloat orbDistance(vec3 p)\n{\n\treturn length(p) - 0.62;\n}\n";
	const float points[][3] = {
		{0.0f, 0.0f, 0.0f}, {0.6f, -0.05f, 0.18f}, {-0.3f, -0.75f, 0.1f}, {0.56f, -0.7f, 0.0f}, {0.9f, 0.9f, 0.9f}};
	for (const Case& c : cases) {
		std::vector<GlslProbe> probes;
		for (const auto& p : points) {
			const std::string at = vec3Glsl(p[0], p[1], p[2]);
			probes.push_back({at, "shape(" + at + ") - " + c.reference + "(" + at + ")"});
		}
		const GlslRigResult result = evaluateShapes(probes, {c.shape, 0.3f}, orbHelper);
		ASSERT_TRUE(result.ok) << c.name << "\n" << result.error;
		for (std::size_t i = 0; i < probes.size(); ++i)
			EXPECT_NEAR(result.values[i][0], 0.0f, 1e-6f) << c.name << " at " << probes[i].name;
	}
}

// The bound's solid holds the shape's solid up to 0.01: the head's bound is known to miss a
// sliver of about 0.004 at the chin, which nothing relies on. A coarse grid over the whole
// shape (spacing 0.08) and a fine one around the chin (spacing 0.006).
TEST_F(FlameShapes, CheapBoundHoldsTheShapeAtEveryTiltWithinHundredth)
{
	const std::vector<GlslProbe> probes = {{"whole shape", "worstBoundBreach(vec3(-1.1), 0.08, 28)"},
		{"chin", "worstBoundBreach(vec3(0.50, -0.53, -0.063), 0.006, 22)"}};
	for (int shape = 0; shape <= 2; ++shape) {
		for (float tiltDeg : {-60.0f, -30.0f, 0.0f, 30.0f, 60.0f}) {
			const GlslRigResult result =
				evaluateShapes(probes, {shape, tiltDeg * kPi / 180.0f}, kBoundBreachHelper);
			ASSERT_TRUE(result.ok) << result.error;
			for (std::size_t i = 0; i < probes.size(); ++i) {
				const GlslVec4& worst = result.values[i];
				const std::string where =
					std::string(shapeName(shape)) + " at tilt " + std::to_string(tiltDeg) + ", " + probes[i].name;
				// The chin grid lies outside the orb; the whole-shape grid must reach into every shape.
				if (i == 0) {
					EXPECT_GT(worst[0], -1e8f) << where << ": no grid point inside the shape";
				}
				EXPECT_LT(worst[0], 0.01f) << where << ": bound is " << worst[0] << " at (" << worst[1] << ", "
										   << worst[2] << ", " << worst[3] << ") inside the shape";
			}
		}
	}
}

}  // namespace
