// The effect's two programs as the plugin builds them, on the real driver: they link under
// their names, keep every uniform the effect sets and the shader reads, and the flame march
// gives the promised pixels. Renders stay tiny: the march is costly on a software rasteriser.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "FlameShaderPieces.h"
#include "FloatTargetDraw.h"
#include "GlTestContext.h"
#include "GlslRig.h"
#include "TestNoiseTexture.h"
#include "effect/EffectUniforms.h"
#include "effect/NoiseDrift.h"
#include "effect/ShaderSourceList.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/ShaderProgram.h"

namespace {

using fx::gl::gl;
using fx::gl::ShaderProgram;

constexpr int kBufferWidth = 64;
constexpr int kBufferHeight = 36;
constexpr float kAspect = 16.0f / 9.0f;
constexpr float kSize = 0.42f;
constexpr float kPosX = 0.5f;
constexpr float kPosY = 0.5f;
constexpr emberlich::Vec3 kWind = {-1.0f, 0.0f, 0.0f};

// The effect's defaults, but untouched by turn and centred, so head-local x, y are screen x, y
// and the wind (180 degrees) blows towards -x.
struct FlameInputs {
	int shape = 0;
	float intensity = 1.0f;
	float length = 0.9f;
	float turb = 0.8f;
	float bone = 0.0f;
	float level = 0.5f;
	int steps = 36;
	int palette = 0;
	double time = 1.5;  // effect seconds
	// When set, these drifts instead of the ones the effect derives from `time`.
	const emberlich::NoiseDrifts* drifts = nullptr;
};

void setFlameUniforms(ShaderProgram& program, const FlameInputs& in)
{
	static const float identity[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
	program.setInt("uNoise", 0);
	program.setFloat("uAspect", kAspect);
	emberlich::FireUniforms uniforms = emberlich::locateFireUniforms(program);
	emberlich::setNoiseDrifts(uniforms, in.drifts ? *in.drifts : emberlich::noiseDrifts(in.time, kWind));
	program.setInt("uShape", in.shape);
	program.setMat3("uRot", identity);
	program.setFloat("uSize", kSize);
	program.setVec2("uPos", kPosX, kPosY);
	program.setFloat("uIntensity", in.intensity);
	program.setFloat("uLength", in.length);
	program.setVec3("uWind", kWind.x, kWind.y, kWind.z);
	program.setFloat("uTurb", in.turb);
	program.setFloat("uDetail", 0.5f);
	program.setFloat("uSmoke", 0.3f);
	program.setFloat("uBone", in.bone);
	program.setFloat("uFireLevel", emberlich::fireLevel(in.level));
	program.setInt("uSteps", in.steps);
	program.setInt("uPalette", in.palette);
	program.setFloat("uPx", 1.0f / (static_cast<float>(kBufferHeight) * kSize));
	program.setVec3("uNeckHang", 0.0f, -1.0f, 0.0f);
}

// A stand-in for the plugin's noise volume: random bytes, whose exact values no check below
// depends on.
std::vector<std::uint8_t> randomTexels(int side)
{
	std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side * side * side));
	std::uint32_t state = 0x9e3779b9u;
	for (std::uint8_t& b : bytes) {
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		b = static_cast<std::uint8_t>(state >> 24);
	}
	return bytes;
}

constexpr int kNoiseSide = 16;

struct Pixel {
	float r, g, b, a;
};

// The whole flame program over a kBufferWidth x kBufferHeight float target, as the flame pass
// draws it (blending off, nothing cleared first). Row 0 is the bottom of the picture.
std::vector<Pixel> renderFlame(ShaderProgram& program, const TestNoiseTexture& noise, const FlameInputs& in)
{
	std::vector<Pixel> pixels(kBufferWidth * kBufferHeight);
	static_assert(sizeof(Pixel) == 4 * sizeof(float), "Pixel is four packed floats");
	drawToFloatTarget(kBufferWidth, kBufferHeight, &pixels[0].r, [&](fx::gl::DrawState& draw) {
		program.use();
		setFlameUniforms(program, in);
		noise.withBound([&] { draw.drawFullscreen(); });
	});
	return pixels;
}

const Pixel& at(const std::vector<Pixel>& pixels, int x, int y)
{
	return pixels[static_cast<std::size_t>(y * kBufferWidth + x)];
}

// Head-local position of a pixel's ray (identity rotation): the screen offset in head units.
void headLocal(int x, int y, float* hx, float* hy)
{
	const float u = (static_cast<float>(x) + 0.5f) / kBufferWidth;
	const float v = (static_cast<float>(y) + 0.5f) / kBufferHeight;
	*hx = (u - kPosX) * kAspect / kSize;
	*hy = (v - kPosY) / kSize;
}

const fx::shaders::ShaderSourceEntry& effectSource(const char* name)
{
	for (const fx::shaders::ShaderSourceEntry& entry : emberlich::shaders::kEffectShaderSources) {
		if (std::string(entry.name) == name)
			return entry;
	}
	throw std::runtime_error(std::string("no listed source ") + name);
}

using EffectPrograms = GlTestContext;

TEST_F(EffectPrograms, BothBuildAndLinkUnderTheirNames)
{
	std::vector<std::string> names;
	for (const fx::shaders::ShaderSourceEntry& entry : emberlich::shaders::kEffectShaderSources) {
		names.push_back(entry.name);
		ShaderProgram program;
		EXPECT_TRUE(program.build(entry.source, entry.name, nullptr)) << entry.name << ":\n" << program.errorLog;
		EXPECT_NE(program.program, 0u) << entry.name;
		program.release();
	}
	EXPECT_EQ(names, (std::vector<std::string>{"emberlich_fire", "emberlich_comp"}));
	// The offline check writes every list into one folder by name.
	for (const fx::shaders::ShaderSourceEntry& kit : fx::shaders::kShaderSources)
		EXPECT_EQ(std::count(names.begin(), names.end(), kit.name), 0) << kit.name << " is in both lists";
}

// The effect sets its uniforms by name and silently skips inactive ones, so a uniform the
// compiler dropped would freeze that parameter without any error.
// The effect resolves its uniforms once, by the names in these tables; a name the program does
// not have (misspelt, or no longer read) would be set silently to nothing at run time.
TEST_F(EffectPrograms, EveryUniformTheEffectSetsIsActiveInItsProgram)
{
	ShaderProgram fire;
	ASSERT_TRUE(fire.build(effectSource("emberlich_fire").source, "emberlich_fire", nullptr)) << fire.errorLog;
	for (const auto& field : emberlich::kFireUniformFields)
		EXPECT_GE(fire.uniformLocation(field.name), 0) << "emberlich_fire has no active " << field.name;
	ShaderProgram composite;
	ASSERT_TRUE(composite.build(effectSource("emberlich_comp").source, "emberlich_comp", nullptr))
		<< composite.errorLog;
	for (const auto& field : emberlich::kCompositeUniformFields)
		EXPECT_GE(composite.uniformLocation(field.name), 0) << "emberlich_comp has no active " << field.name;
}

// A context with the noise stand-in on hand.
class WithNoise : public GlTestContext {
protected:
	void SetUp() override
	{
		GlTestContext::SetUp();
		if (HasFatalFailure())
			return;
		noiseTexture = std::make_unique<TestNoiseTexture>(kNoiseSide, randomTexels(kNoiseSide));
	}

	void TearDown() override
	{
		noiseTexture.reset();
		GlTestContext::TearDown();
	}

	std::unique_ptr<TestNoiseTexture> noiseTexture;
};

class FlameRender : public WithNoise {
protected:
	void SetUp() override
	{
		WithNoise::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(program.build(effectSource("emberlich_fire").source, "emberlich_fire", nullptr))
			<< program.errorLog;
	}

	void TearDown() override
	{
		program.release();
		WithNoise::TearDown();
	}

	ShaderProgram program;
};

// Outside the sphere around shape and trail the pixel is written as exact zero, so the
// composite's empty areas are exactly the background. Solid fire covers its pixel.
TEST_F(FlameRender, RaysMissingTheBoundWriteExactZeroAndSolidFireIsOpaque)
{
	const std::vector<Pixel> pixels = renderFlame(program, *noiseTexture, FlameInputs{});
	// Default trail at level 0.5: radius 1.86 about a centre 0.81 downwind (-x); 0.01 spare
	// keeps rounding at the sphere's edge out of the check.
	int missed = 0;
	for (int y = 0; y < kBufferHeight; ++y) {
		for (int x = 0; x < kBufferWidth; ++x) {
			float hx = 0.0f;
			float hy = 0.0f;
			headLocal(x, y, &hx, &hy);
			if ((hx + 0.81f) * (hx + 0.81f) + hy * hy <= (1.86f + 0.01f) * (1.86f + 0.01f))
				continue;
			++missed;
			const Pixel& p = at(pixels, x, y);
			EXPECT_TRUE(p.r == 0.0f && p.g == 0.0f && p.b == 0.0f && p.a == 0.0f)
				<< "pixel (" << x << ", " << y << ") = (" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
		}
	}
	EXPECT_GT(missed, 100) << "too few pixels outside the bound to mean anything";
	const Pixel& corner = at(pixels, kBufferWidth - 1, kBufferHeight - 1);  // upwind, top
	EXPECT_EQ(corner.a, 0.0f);

	// The pixel at the buffer's centre looks straight through the skull.
	const Pixel& centre = at(pixels, kBufferWidth / 2, kBufferHeight / 2);
	EXPECT_NEAR(centre.a, 1.0f, 0.01f);
	EXPECT_GT(std::max({centre.r, centre.g, centre.b}), 0.1f) << "solid fire should glow";
}

TEST_F(FlameRender, ZeroIntensityDarkensEveryColourButKeepsTheCoverage)
{
	FlameInputs lit;
	FlameInputs dark;
	dark.intensity = 0.0f;
	const std::vector<Pixel> bright = renderFlame(program, *noiseTexture, lit);
	const std::vector<Pixel> black = renderFlame(program, *noiseTexture, dark);
	float brightest = 0.0f;
	float covered = 0.0f;
	for (std::size_t i = 0; i < bright.size(); ++i) {
		const Pixel& b = bright[i];
		const Pixel& k = black[i];
		EXPECT_TRUE(k.r == 0.0f && k.g == 0.0f && k.b == 0.0f) << "pixel " << i;
		// Exact: coverage never involves the emission gain.
		EXPECT_EQ(k.a, b.a) << "pixel " << i;
		brightest = std::max({brightest, b.r, b.g, b.b});
		covered += b.a;
	}
	EXPECT_GT(brightest, 0.1f) << "the lit render should have colour to lose";
	EXPECT_GT(covered, 50.0f) << "the lit render should cover some pixels";
}

// ---- the march's helpers through the GLSL rig ---------------------------------------------

// The flame program's functions without its main, after the pieces they call.
std::string marchPrelude()
{
	const std::string march = flameShaderPieces({"fire_march.glsl"});
	const std::size_t main = march.find("void main()");
	if (main == std::string::npos)
		throw std::runtime_error("fire_march.glsl has no main");
	return flameShaderPieces({"fire_uniforms.glsl", "smooth_ramp.glsl", "fire_shapes.glsl",
			   "fire_palette.glsl", "fire_surface.glsl", "fire_temp.glsl"})
		+ march.substr(0, main);
}

GlslRigResult evaluateMarch(const std::vector<GlslProbe>& probes, const FlameInputs& in, const TestNoiseTexture& noise,
	const std::string& extra = {})
{
	GlslRigOptions options;
	options.includes = "//#include common\n";
	options.prelude = marchPrelude() + extra;
	options.bindInputs = [&](ShaderProgram& program) { setFlameUniforms(program, in); };
	GlslRigResult result;
	// The rig only touches 2D bindings, so the volume stays on unit 0 through its draw.
	noise.withBound([&] { result = evaluateGlsl(probes, options); });
	return result;
}

using FlameMarchHelpers = WithNoise;

TEST_F(FlameMarchHelpers, BoundingSphereAndTraceMarginFollowLengthTurbulenceAndLevel)
{
	struct Case {
		const char* name;
		float length;
		float turb;
		float lvl;  // gLvl
		float radius;
		float downwind;  // centre's distance from the origin along the wind
		float margin;
	};
	// The wild case's radius and centre follow from tail = 0.9 * (0.8 + 0.5 * 1.9) + 0.45 = 2.025.
	const Case cases[] = {
		{"default trail at level 0.5", 0.9f, 0.8f, 1.0f, 1.86f, 0.81f, 0.606f},
		{"no trail", 0.0f, 0.8f, 1.0f, 1.275f, 0.225f, 0.606f},
		{"full turbulence, loudest", 0.9f, 2.0f, 1.9f, 2.0625f, 1.0125f, 0.949f},
	};
	for (const Case& c : cases) {
		FlameInputs in;
		in.length = c.length;
		in.turb = c.turb;
		const std::string lvl = std::to_string(c.lvl);
		const GlslRigResult result = evaluateMarch(
			{{"bound", "flameBound(" + lvl + ")"}, {"margin", "traceMargin(" + lvl + ")"}}, in, *noiseTexture);
		ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
		// The wind blows towards -x.
		EXPECT_TRUE(glslNear(result.values[0], {-c.downwind, 0.0f, 0.0f, c.radius}, 1e-5f)) << c.name;
		// The margins are quoted to three places.
		EXPECT_TRUE(glslNear(result.values[1], {c.margin, c.margin, c.margin, c.margin}, 5e-4f)) << c.name;
	}
}

TEST_F(FlameMarchHelpers, StepBudgetsFollowTheQuality)
{
	struct Case {
		int steps;
		float trace;
		float front;
		float back;
	};
	const Case cases[] = {{36, 36.0f, 20.0f, 14.0f}, {48, 42.0f, 24.0f, 16.0f}, {56, 46.0f, 26.0f, 17.0f},
		{72, 54.0f, 32.0f, 20.0f}};
	std::vector<GlslProbe> probes;
	for (const Case& c : cases) {
		const std::string s = std::to_string(c.steps);
		probes.push_back({"uSteps " + s,
			"vec4(float(traceSteps(" + s + ")), float(trailSamples(" + s + ")), float(backTrailSamples(" + s + ")), 0.0)"});
	}
	const GlslRigResult result = evaluateMarch(probes, FlameInputs{}, *noiseTexture);
	ASSERT_TRUE(result.ok) << result.error;
	for (std::size_t i = 0; i < probes.size(); ++i) {
		const Case& c = cases[i];
		EXPECT_TRUE(glslNear(result.values[i], {c.trace, c.front, c.back, 0.0f}, 0.0f)) << probes[i].name;
		// The loops' fixed bounds must hold every budget.
		EXPECT_LE(c.trace, 64.0f);
		EXPECT_LE(c.front, 32.0f);
	}
}

// The trail over rays into the screen through the downwind side (-x), beside the skull, over
// the whole bound: the brightest colour and the least transmittance any of them got. One call
// site keeps the rig's shader small; every call inlines the whole march.
const char kTrailOverRays[] = R"(
vec4 trailAlong(vec3 ro, float ta, float tb)
{
	vec3 col = vec3(0.0);
	float trans = 1.0;
	wisps(ro, vec3(0.0, 0.0, -1.0), ta, tb, trailSamples(uSteps), col, trans);
	return vec4(col, trans);
}

vec4 trailOverRays(float ta, float tb)
{
	vec4 most = vec4(0.0, 0.0, 0.0, 1.0);
	for (int i = 0; i < 12; ++i) {
		vec3 ro = vec3(-0.9 - 0.3 * float(i / 3), -0.4 + 0.4 * float(i % 3), 2.0);
		vec4 trail = trailAlong(ro, ta, tb);
		most = vec4(max(most.rgb, trail.rgb), min(most.a, trail.a));
	}
	return most;
}
)";

TEST_F(FlameMarchHelpers, NoTrailLengthOrAnEmptySegmentAddsNothing)
{
	const std::vector<GlslProbe> probes = {
		{"rays through the trail", "trailOverRays(0.0, 4.0)"},
		{"empty segments", "trailOverRays(2.0, 2.0)"},
	};
	const GlslVec4 nothing = {0.0f, 0.0f, 0.0f, 1.0f};

	FlameInputs none;
	none.length = 0.0f;
	const GlslRigResult without = evaluateMarch(probes, none, *noiseTexture, kTrailOverRays);
	ASSERT_TRUE(without.ok) << without.error;
	for (std::size_t i = 0; i < probes.size(); ++i)
		EXPECT_TRUE(glslNear(without.values[i], nothing, 0.0f)) << "length 0, " << probes[i].name;

	const GlslRigResult with = evaluateMarch(probes, FlameInputs{}, *noiseTexture, kTrailOverRays);
	ASSERT_TRUE(with.ok) << with.error;
	EXPECT_TRUE(glslNear(with.values[1], nothing, 0.0f)) << "length 0.9, " << probes[1].name;
	EXPECT_LT(with.values[0][3], 0.95f) << "at length 0.9 these rays should cross some trail";
	EXPECT_GT(with.values[0][0], 0.0f) << "and the trail should glow";
}

// The periods the CPU reduces the noise drifts by: one octave repeats every 1.0 of its offset,
// the three-octave sum every 100 (its octaves scale by 2.03 and 4.11) and not every 1.0. A wrong
// period would make the fire jump each time a drift wraps.
TEST_F(WithNoise, NoiseRepeatsEveryPeriodTheDriftsAreReducedBy)
{
	GlslRigOptions options;
	options.includes = "//#include common\n";
	options.prelude = flameShaderPieces({"fire_uniforms.glsl", "smooth_ramp.glsl", "fire_shapes.glsl"}) +
		"vec3 probePoint(int i) { return vec3(0.37 * float(i), 0.11 * float(i) - 1.3, 0.23 * float(i) + 0.5); }\n"
		"vec3 probeDrift(int i) { return vec3(-41.3 + 3.1 * float(i), 47.9 - 2.7 * float(i), 13.7 * float(i) - 44.0); }\n"
		"vec3 at(int i) { return probePoint(i) + probeDrift(i); }\n";
	options.bindInputs = [](ShaderProgram& program) { program.setInt("uNoise", 0); };
	constexpr int kPoints = 32;
	GlslRigResult result;
	noiseTexture->withBound([&] {
		result = evaluateGlslAt("vec4(fbm3(at(index)), fbm3(at(index) + vec3(100.0, -100.0, 100.0)), "
								"n3(at(index)), fbm3(at(index) + vec3(1.0, -1.0, 1.0)))",
			kPoints, options);
	});
	ASSERT_TRUE(result.ok) << result.error;
	float largestAfterOnePeriodOfTheSum = 0.0f;
	for (int i = 0; i < kPoints; ++i) {
		const GlslVec4& v = result.values[static_cast<std::size_t>(i)];
		// Texture filtering weights are quantised, so float rounding of the larger offset may
		// move a lookup by a fraction of a level.
		EXPECT_NEAR(v[0], v[1], 5e-3f) << "three octaves shifted by 100, point " << i;
		largestAfterOnePeriodOfTheSum = std::max(largestAfterOnePeriodOfTheSum, std::abs(v[0] - v[3]));
	}
	EXPECT_GT(largestAfterOnePeriodOfTheSum, 0.05f) << "a shift of 1 should not repeat the three-octave sum";

	noiseTexture->withBound([&] {
		result = evaluateGlslAt("vec4(n3(at(index)), n3(at(index) + vec3(1.0, -1.0, 1.0)), "
								"n3(at(index) - vec3(3.0, 0.0, 7.0)), 0.0)",
			kPoints, options);
	});
	ASSERT_TRUE(result.ok) << result.error;
	for (int i = 0; i < kPoints; ++i) {
		const GlslVec4& v = result.values[static_cast<std::size_t>(i)];
		EXPECT_NEAR(v[0], v[1], 5e-3f) << "one octave shifted by 1, point " << i;
		EXPECT_NEAR(v[0], v[2], 5e-3f) << "one octave shifted by whole units, point " << i;
	}
}

// Effect times a long whole number of periods apart draw the same flame. Rainbow, so the hue
// turn is covered too.
TEST_F(FlameRender, EffectTimesWholePeriodsApartDrawTheSameFlame)
{
	// Every drift rate times this many seconds is a whole number of its period.
	constexpr double kWholePeriods = 1000000.0;
	FlameInputs in;
	in.palette = 6;
	in.time = 2400.0;
	const std::vector<Pixel> now = renderFlame(program, *noiseTexture, in);
	in.time += kWholePeriods;
	const std::vector<Pixel> later = renderFlame(program, *noiseTexture, in);

	// As 8-bit channels: at most 2 levels apart and at most 1% of channels differing at all.
	auto level = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
	int differing = 0;
	int largest = 0;
	int lit = 0;
	for (std::size_t i = 0; i < now.size(); ++i) {
		const float a[4] = {now[i].r, now[i].g, now[i].b, now[i].a};
		const float b[4] = {later[i].r, later[i].g, later[i].b, later[i].a};
		for (int c = 0; c < 4; ++c) {
			const int d = std::abs(level(a[c]) - level(b[c]));
			differing += d != 0 ? 1 : 0;
			largest = std::max(largest, d);
		}
		lit += now[i].a > 0.5f ? 1 : 0;
	}
	EXPECT_LE(largest, 2);
	EXPECT_LE(differing, static_cast<int>(now.size() * 4 / 100));
	EXPECT_GT(lit, kBufferWidth * kBufferHeight / 20) << "no fire drawn";
}

}  // namespace
