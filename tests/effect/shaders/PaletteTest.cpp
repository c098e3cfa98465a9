// The flame palettes: ramp evaluated on the real driver from the shipped shader piece.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "FlameShaderPieces.h"
#include "GlTestContext.h"
#include "GlslRig.h"
#include "effect/EffectUniforms.h"
#include "effect/NoiseDrift.h"

namespace {

using Rgb = std::array<float, 3>;

struct Palette {
	const char* label;
	// At temperatures 0, 0.22, 0.50, 0.78 and 1.
	Rgb stops[5];
};

const Palette kPalettes[] = {
	{"Fire", {{0.55f, 0.0f, 0.0f}, {1.0f, 0.06f, 0.0f}, {1.0f, 0.26f, 0.02f}, {1.0f, 0.58f, 0.08f}, {1.0f, 0.90f, 0.40f}}},
	{"Hell Red", {{0.18f, 0.0f, 0.0f}, {0.75f, 0.02f, 0.01f}, {1.0f, 0.08f, 0.03f}, {1.0f, 0.30f, 0.10f}, {1.0f, 0.62f, 0.40f}}},
	{"Blue Flame", {{0.0f, 0.02f, 0.20f}, {0.02f, 0.18f, 0.85f}, {0.10f, 0.50f, 1.0f}, {0.45f, 0.82f, 1.0f}, {0.85f, 0.97f, 1.0f}}},
	{"Toxic Green", {{0.0f, 0.12f, 0.0f}, {0.05f, 0.55f, 0.02f}, {0.30f, 0.95f, 0.05f}, {0.70f, 1.0f, 0.25f}, {0.92f, 1.0f, 0.65f}}},
	{"Purple Magic", {{0.12f, 0.0f, 0.20f}, {0.45f, 0.03f, 0.75f}, {0.78f, 0.15f, 1.0f}, {0.95f, 0.55f, 1.0f}, {1.0f, 0.85f, 1.0f}}},
	{"Ghost White", {{0.10f, 0.11f, 0.13f}, {0.40f, 0.42f, 0.46f}, {0.68f, 0.70f, 0.74f}, {0.88f, 0.90f, 0.93f}, {1.0f, 1.0f, 1.0f}}},
};

// Stops are exact on paper; single precision leaves a few ulps (Fire's green at 1 is 0.90000004).
constexpr float kStopTolerance = 1e-6f;

std::string rampPrelude()
{
	return flameShaderPieces({"fire_uniforms.glsl", "smooth_ramp.glsl", "fire_palette.glsl"});
}

struct RampProbe {
	std::string name;
	float t;
	Rgb want;
};

// Evaluates ramp at every probe's t with one palette and time, and checks the colours.
void expectRamp(int palette, float time, const std::vector<RampProbe>& cases, float tolerance)
{
	std::vector<GlslProbe> probes;
	for (const RampProbe& c : cases)
		probes.push_back({c.name, "vec4(ramp(" + std::to_string(c.t) + "), 1.0)"});
	GlslRigOptions options;
	options.includes = "//#include common\n";
	options.prelude = rampPrelude();
	options.bindInputs = [&](fx::gl::ShaderProgram& program) {
		program.setInt("uPalette", palette);
		emberlich::FireUniforms uniforms = emberlich::locateFireUniforms(program);
		emberlich::setNoiseDrifts(uniforms, emberlich::noiseDrifts(time, {0.0f, 0.0f, 0.0f}));
	};
	const GlslRigResult result = evaluateGlsl(probes, options);
	ASSERT_TRUE(result.ok) << result.error;
	for (std::size_t i = 0; i < cases.size(); ++i) {
		const Rgb& w = cases[i].want;
		EXPECT_TRUE(glslNear(result.values[i], {w[0], w[1], w[2], 1.0f}, tolerance))
			<< "uPalette " << palette << ", uTime " << time << ": " << cases[i].name;
	}
}

using Ramp = GlTestContext;

TEST_F(Ramp, HitsEveryStopOfEveryPaletteAndClampsOutsideZeroToOne)
{
	for (int palette = 0; palette < 6; ++palette) {
		const Palette& p = kPalettes[palette];
		const std::string label = p.label;
		const std::vector<RampProbe> cases = {
			{label + " at 0", 0.0f, p.stops[0]},
			{label + " at 0.22", 0.22f, p.stops[1]},
			{label + " at 0.50", 0.50f, p.stops[2]},
			{label + " at 0.78", 0.78f, p.stops[3]},
			{label + " at 1", 1.0f, p.stops[4]},
			{label + " below 0", -0.4f, p.stops[0]},
			{label + " far below 0", -7.0f, p.stops[0]},
			{label + " above 1", 1.3f, p.stops[4]},
			{label + " far above 1", 9.0f, p.stops[4]},
		};
		expectRamp(palette, 0.0f, cases, kStopTolerance);
	}
}

TEST_F(Ramp, InterpolatesLinearlyInsideASegment)
{
	// Fire at 0.36 is halfway between its stops at 0.22 and 0.50; the others are quarter points.
	// Tolerance 1e-5: the segment fraction is not exact in single precision.
	expectRamp(0, 0.0f,
		{
			{"Fire halfway between b and c", 0.36f, {1.0f, 0.16f, 0.01f}},
			{"Fire a quarter into a to b", 0.055f, {0.6625f, 0.015f, 0.0f}},
			{"Fire three quarters into d to e", 0.945f, {1.0f, 0.82f, 0.32f}},
		},
		1e-5f);
	expectRamp(2, 0.0f, {{"Blue Flame halfway between c and d", 0.64f, {0.275f, 0.66f, 1.0f}}}, 1e-5f);
}

TEST_F(Ramp, RainbowForPaletteSixAndEveryValueOutsideTheStopTables)
{
	// hsv2rgb(h, 0.85, v): the hue sweeps 0.6 of the circle with t and turns once per 20 time
	// units; the value runs from 0.35 to 1.1. Tolerance 1e-6 (hsv2rgb is exact up to rounding).
	const Rgb coldRed = {0.35f, 0.35f * 0.15f, 0.35f * 0.15f};
	for (int palette : {6, 7, 100, -1}) {
		SCOPED_TRACE("uPalette " + std::to_string(palette));
		expectRamp(palette, 0.0f,
			{
				{"t 0 is hsv (0, 0.85, 0.35)", 0.0f, coldRed},
				{"below 0 clamps to t 0", -2.0f, coldRed},
				{"t 1 is hsv (0.6, 0.85, 1.1)", 1.0f, {0.165f, 0.539f, 1.1f}},
				{"above 1 clamps to t 1", 4.0f, {0.165f, 0.539f, 1.1f}},
			},
			kStopTolerance);
	}
	expectRamp(6, 4.0f, {{"time 4 turns the hue by 0.2", 0.0f, {0.2905f, 0.35f, 0.0525f}}}, kStopTolerance);
	expectRamp(6, 20.0f, {{"time 20 is a full turn", 0.0f, coldRed}}, 1e-5f);
}

}  // namespace
