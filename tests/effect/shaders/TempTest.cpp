// The flame temperature field on the real driver, over noise volumes made here, against the
// same steps worked in double precision on the CPU.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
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

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
	double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 operator-(Vec3 a, double s) { return {a.x - s, a.y - s, a.z - s}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double smoothstep(double e0, double e1, double x)
{
	const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
	return t * t * (3.0 - 2.0 * t);
}

constexpr int kSide = 48;

// A 48^3 single-channel noise volume: the texels the test uploads and the trilinear, repeating
// lookup GL performs on them, so the expected temperatures follow from the same numbers.
struct NoiseVolume {
	std::vector<std::uint8_t> texels;  // x fastest, then y, then z

	static NoiseVolume from(const std::function<double(int, int, int)>& value)
	{
		NoiseVolume volume;
		volume.texels.reserve(kSide * kSide * kSide);
		for (int k = 0; k < kSide; ++k)
			for (int j = 0; j < kSide; ++j)
				for (int i = 0; i < kSide; ++i)
					volume.texels.push_back(static_cast<std::uint8_t>(std::lround(255.0 * value(i, j, k))));
		return volume;
	}

	int texelByte(int i, int j, int k) const
	{
		auto wrap = [](int n) { return ((n % kSide) + kSide) % kSide; };
		return texels[static_cast<std::size_t>((wrap(k) * kSide + wrap(j)) * kSide + wrap(i))];
	}

	double n3(Vec3 p) const
	{
		// Texel centres sit at (n + 0.5) / 48.
		const double u = p.x * kSide - 0.5, v = p.y * kSide - 0.5, w = p.z * kSide - 0.5;
		const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v)),
				  k = static_cast<int>(std::floor(w));
		const double fx = u - i, fy = v - j, fz = w - k;
		double sum = 0.0;
		for (int dz = 0; dz < 2; ++dz)
			for (int dy = 0; dy < 2; ++dy)
				for (int dx = 0; dx < 2; ++dx)
					sum += texelByte(i + dx, j + dy, k + dz) / 255.0 * (dx ? fx : 1.0 - fx) * (dy ? fy : 1.0 - fy) *
						(dz ? fz : 1.0 - fz);
		return sum;
	}

	// Whether the lookup at p filters texels that are all equal, even with p nudged by a fiftieth
	// of a texel. Such a lookup gives the texel value exactly however coarsely a driver filters
	// (llvmpipe returns R8 lookups rounded to 1/255, which elsewhere is off by up to 0.002).
	bool settled(Vec3 p) const
	{
		const double margin = 0.02;
		const double u = p.x * kSide - 0.5, v = p.y * kSide - 0.5, w = p.z * kSide - 0.5;
		const int first = texelByte(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)),
			static_cast<int>(std::floor(w)));
		for (int k = static_cast<int>(std::floor(w - margin)); k <= static_cast<int>(std::floor(w + margin)) + 1; ++k)
			for (int j = static_cast<int>(std::floor(v - margin)); j <= static_cast<int>(std::floor(v + margin)) + 1; ++j)
				for (int i = static_cast<int>(std::floor(u - margin)); i <= static_cast<int>(std::floor(u + margin)) + 1; ++i)
					if (texelByte(i, j, k) != first)
						return false;
		return true;
	}
};

// Lookups into one volume, remembering whether every one of them was settled.
struct Taps {
	const NoiseVolume& volume;
	bool allSettled = true;

	double n3(Vec3 p)
	{
		allSettled = allSettled && volume.settled(p);
		return volume.n3(p);
	}

	double fbm3(Vec3 p)
	{
		return 0.55 * n3(p) + 0.30 * n3(p * 2.03 + Vec3{0.21, 0.37, 0.11}) + 0.15 * n3(p * 4.11 + Vec3{0.53, 0.17, 0.71});
	}
};

// The uniforms temp reads, besides the volume.
struct Scene {
	const char* name;
	double time;
	double turnDeg;  // yaw, degrees
	double tiltDeg;
	double windDeg;  // wind angle on screen

	// Columns of the view-to-head rotation, yaw applied first, then tilt.
	std::array<Vec3, 3> rotation() const
	{
		const double yaw = turnDeg * kPi / 180.0, tilt = tiltDeg * kPi / 180.0;
		const double cY = std::cos(yaw), sY = std::sin(yaw), cT = std::cos(tilt), sT = std::sin(tilt);
		return {Vec3{cT * cY, -cY * sT, -sY}, Vec3{sT, cT, 0.0}, Vec3{sY * cT, -sY * sT, cY}};
	}

	Vec3 wind() const
	{
		const auto r = rotation();
		const double w = windDeg * kPi / 180.0;
		return r[0] * std::cos(w) + r[1] * std::sin(w);
	}
};

struct Sample {
	Vec3 p;
	double depth, facing, thick, ao, level;
};

// What the steps give, with the intermediate terms kept for checking what a fixture exercises.
struct Expected {
	double t8 = 0.0;         // after the depth and height terms, where the streaks are gated
	double crease = 0.0;
	double beforeLevel = 0.0;
	bool exactTaps = false;  // every lookup settled
	double result = 0.0;
};

Expected expectedTemp(const NoiseVolume& volume, const Scene& scene, const Sample& s)
{
	Taps noise{volume};
	const Vec3 wind = scene.wind();
	const double time = scene.time;
	const Vec3 p = s.p;
	auto drift = [&](double rise, double downwind) { return Vec3{0.0, -time * rise, 0.0} - wind * (time * downwind); };
	Expected e;
	// 1.
	const double big = noise.fbm3(p * 0.075 + drift(0.04, 0.025) + Vec3{0.37, 0.11, 0.73});
	// 2.
	const Vec3 wq = p * 0.06 + drift(0.03, 0.02);
	const Vec3 warp = Vec3{noise.n3(wq), noise.n3(wq + Vec3{0.41, 0.17, 0.63}), noise.n3(wq + Vec3{0.83, 0.59, 0.27})} - 0.5;
	// 3.
	const double fold = noise.n3(p * 0.065 + warp * 0.08 + Vec3{0.6, 0.2, 0.4});
	e.crease = (1.0 - smoothstep(0.004, 0.045, std::fabs(fold - 0.5))) *
		smoothstep(0.40, 0.56, noise.n3(p * 0.045 + Vec3{0.31, 0.93, 0.52}));
	// 4.
	const double streak = noise.n3(p * Vec3{0.22, 0.05, 0.22} + Vec3{0.17, -time * 0.12, 0.29} - wind * (time * 0.04));
	// 5.
	const double along = dot(p, wind);
	const Vec3 ps = p - wind * (along * 0.7);
	const double rip = noise.n3(ps * 0.22 + drift(0.08, 0.06) + Vec3{0.2, 0.7, 0.1});
	// 6.
	const double hgt = dot(p, scene.rotation()[1]);
	// 7.
	double t = -0.12 + 0.42 * s.thick + 0.12 * s.facing + 1.3 * (big - 0.45) + 0.10 * (rip - 0.5);
	// 8.
	t = t + 0.08 * smoothstep(0.0, 0.14, s.depth) - 0.30 * hgt;
	e.t8 = t;
	// 9.
	t = t + 0.30 * (streak - 0.5) * smoothstep(0.25, 0.55, t);
	// 10.
	t = t - 0.30 * (1.0 - s.ao);
	// 11.
	t = t - 0.13 * e.crease;
	e.beforeLevel = t;
	// 12.
	e.result = std::clamp(t * (0.8 + 0.3 * s.level), 0.0, 1.0);
	e.exactTaps = noise.allSettled;
	return e;
}

std::string glsl(double v)
{
	return std::to_string(v);
}

std::string glsl(Vec3 v)
{
	return "vec3(" + glsl(v.x) + ", " + glsl(v.y) + ", " + glsl(v.z) + ")";
}

// Uploads the volume on unit 0 for the duration of one rig run and evaluates temp at every sample.
std::vector<float> gpuTemps(const NoiseVolume& noise, const Scene& scene, const std::vector<Sample>& samples)
{
	std::vector<GlslProbe> probes;
	for (std::size_t i = 0; i < samples.size(); ++i) {
		const Sample& s = samples[i];
		probes.push_back({"sample " + std::to_string(i),
			"tempAt(" + glsl(s.level) + ", " + glsl(s.p) + ", " + glsl(s.depth) + ", " + glsl(s.facing) + ", " +
				glsl(s.thick) + ", " + glsl(s.ao) + ")"});
	}

	GlslRigOptions options;
	options.includes = "//#include common\n";
	// Every sample brings its own fire level.
	options.prelude = withSettableFireLevel(flameShaderPieces({"fire_uniforms.glsl", "smooth_ramp.glsl",
						  "fire_shapes.glsl", "fire_palette.glsl", "fire_surface.glsl", "fire_temp.glsl"})) +
		"\nfloat tempAt(float level, vec3 p, float depth, float facing, float thick, float ao)\n{\n"
		"\tuFireLevel = level;\n\treturn temp(p, depth, facing, thick, ao);\n}\n";
	options.bindInputs = [&](fx::gl::ShaderProgram& program) {
		const auto r = scene.rotation();
		const float rot[9] = {float(r[0].x), float(r[0].y), float(r[0].z), float(r[1].x), float(r[1].y),
			float(r[1].z), float(r[2].x), float(r[2].y), float(r[2].z)};
		const Vec3 w = scene.wind();
		program.setInt("uNoise", 0);
		emberlich::FireUniforms uniforms = emberlich::locateFireUniforms(program);
		emberlich::setNoiseDrifts(uniforms, emberlich::noiseDrifts(scene.time, {float(w.x), float(w.y), float(w.z)}));
		program.setMat3("uRot", rot);
		program.setVec3("uWind", float(w.x), float(w.y), float(w.z));
	};
	const TestNoiseTexture volume(kSide, noise.texels);
	GlslRigResult result;
	volume.withBound([&] { result = evaluateGlsl(probes, options); });

	EXPECT_TRUE(result.ok) << result.error;
	std::vector<float> temps;
	if (result.ok)
		for (const GlslVec4& v : result.values)
			temps.push_back(v[0]);
	return temps;
}

// Blocks of 8^3 equal texels: a lookup away from the block faces filters equal texels, so its
// value is exact on every driver. Blocks at 128/255 lie within 0.004 of 0.5, where a fold tap
// draws the crease at full strength; 131/255 draws part of it.
NoiseVolume blockVolume()
{
	static const int bytes[15] = {128, 60, 175, 90, 200, 128, 120, 40, 150, 230, 110, 131, 185, 70, 160};
	return NoiseVolume::from([](int i, int j, int k) {
		const int block = i / 8 + 6 * (j / 8) + 36 * (k / 8);
		return bytes[(block * 6 + block / 5) % 15] / 255.0;
	});
}

// The inputs besides the point, cycled over the candidate points: (depth, facing, thick, ao, gLvl).
const double kShellInputs[][5] = {
	{0.14, 1.0, 1.0, 1.0, 1.0},  // the worked example's: thick, facing, deep, open, gLvl 1
	{0.05, 0.5, 0.6, 1.0, 1.0},
	{0.3, 0.9, 0.8, 0.7, 1.45},
	{0.0, 0.0, 0.0, 0.5, 0.55},  // the silhouette rim's depth, facing and thickness
	{0.3, 1.0, 1.0, 1.0, 1.9},
	{0.02, 0.2, 0.3, 0.6, 1.9},
	{0.1, 0.3, 0.7, 0.9, 0.55},
};

// Points of a 0.05 grid over the shape's box whose every lookup is settled, each with the next
// inputs of the cycle, thinned to at most `limit`.
std::vector<Sample> settledSamples(const NoiseVolume& noise, const Scene& scene, std::size_t limit)
{
	std::vector<Sample> all;
	std::size_t cycle = 0;
	for (int a = -16; a <= 16; ++a)
		for (int b = -16; b <= 16; ++b)
			for (int c = -16; c <= 16; ++c) {
				const double* in = kShellInputs[cycle % std::size(kShellInputs)];
				const Sample s{{a * 0.05, b * 0.05, c * 0.05}, in[0], in[1], in[2], in[3], in[4]};
				if (expectedTemp(noise, scene, s).exactTaps) {
					all.push_back(s);
					++cycle;
				}
			}
	std::vector<Sample> kept;
	const std::size_t stride = all.size() / limit + 1;
	for (std::size_t i = 0; i < all.size(); i += stride)
		kept.push_back(all[i]);
	return kept;
}

using Temp = GlTestContext;

TEST_F(Temp, FollowsEveryStepOverAKnownNoiseVolume)
{
	const NoiseVolume noise = blockVolume();
	const Scene scenes[] = {
		{"still, untilted, wind to the left", 0.0, 0.0, 0.0, 180.0},
		{"later, turned and tilted, wind up and right", 7.3, 35.0, 20.0, 40.0},
		{"much later, turned back, tilted down, wind down", 113.0, -70.0, -45.0, 260.0},
	};
	// What the samples exercise, so the fixture cannot silently stop testing a step.
	int fullCrease = 0, partCrease = 0, gateOpening = 0, gateOpen = 0, clampedLow = 0, clampedHigh = 0, inside = 0;
	for (const Scene& scene : scenes) {
		const std::vector<Sample> samples = settledSamples(noise, scene, 24);
		ASSERT_GE(samples.size(), 20u) << scene.name << ": too few settled samples";
		const std::vector<float> got = gpuTemps(noise, scene, samples);
		ASSERT_EQ(got.size(), samples.size()) << scene.name;
		for (std::size_t i = 0; i < samples.size(); ++i) {
			const Sample& s = samples[i];
			const Expected want = expectedTemp(noise, scene, s);
			// Every lookup is exact, so only single-precision arithmetic separates the two.
			EXPECT_NEAR(got[i], want.result, 1e-5)
				<< scene.name << ": temp(" << glsl(s.p) << ", " << s.depth << ", " << s.facing << ", " << s.thick
				<< ", " << s.ao << ") at gLvl " << s.level << "; before the level factor " << want.beforeLevel
				<< ", crease " << want.crease;
			fullCrease += want.crease == 1.0;
			partCrease += want.crease > 0.0 && want.crease < 1.0;
			gateOpening += want.t8 > 0.25 && want.t8 < 0.55;
			gateOpen += want.t8 >= 0.55;
			clampedLow += want.beforeLevel < 0.0;
			clampedHigh += want.result == 1.0;
			inside += want.result > 0.0 && want.result < 1.0;
		}
	}
	EXPECT_GT(fullCrease, 0);
	EXPECT_GT(partCrease, 0);
	EXPECT_GT(gateOpening, 0);
	EXPECT_GT(gateOpen, 0);
	EXPECT_GT(clampedLow, 0);
	EXPECT_GT(clampedHigh, 0);
	EXPECT_GT(inside, 40);
}

// Varies only along head-local z. Moving a point within a plane of constant z changes no lookup
// of temp as long as the wind has no z component, so only the height term can differ.
NoiseVolume depthwiseVolume()
{
	return NoiseVolume::from([](int, int, int k) {
		const double a = 2.0 * kPi / kSide;
		return 0.5 + 0.03 * std::sin(a * k + 0.5) + 0.02 * std::sin(2.0 * a * k + 1.0);
	});
}

TEST_F(Temp, CoolsByPointThreePerHeadUnitOfScreenHeight)
{
	const NoiseVolume noise = depthwiseVolume();
	// No turn, so the wind stays in the z = 0 plane whatever the tilt and angle.
	const Scene scenes[] = {
		{"untilted, wind to the left", 0.0, 0.0, 0.0, 180.0},
		{"tilted up 30 degrees, wind up and right", 5.5, 0.0, 30.0, 30.0},
		{"tilted down 50 degrees, wind down", 41.0, 0.0, -50.0, 270.0},
	};
	for (const Scene& scene : scenes)
		for (double level : {1.0, 0.55}) {
			const Vec3 up = scene.rotation()[1];  // screen-up in head-local space
			// Deep, thick, facing and low on screen: warm enough at both heights that the streak
			// gate (t between 0.25 and 0.55) is fully open and cannot tell them apart; the hollow
			// (ao 0) brings both back inside 0..1.
			const Sample lower{Vec3{0.2, 0.1, 0.3} - up * 1.5, 0.2, 1.0, 1.0, 0.0, level};
			Sample upper = lower;
			upper.p = lower.p + up;
			const std::string name = std::string(scene.name) + ", gLvl " + std::to_string(level);
			for (const Sample& s : {lower, upper})
				ASSERT_GE(expectedTemp(noise, scene, s).t8, 0.6) << name << ": the fixture no longer opens the gate";

			const std::vector<float> got = gpuTemps(noise, scene, {lower, upper});
			ASSERT_EQ(got.size(), 2u) << name;
			EXPECT_GT(got[1], 0.0f) << name;
			EXPECT_LT(got[0], 1.0f) << name;
			// Both points see the same lookups, so only rounding separates the drop from 0.30
			// times the level factor; tolerance 1e-5.
			EXPECT_NEAR(got[1] - got[0], -0.30 * (0.8 + 0.3 * level), 1e-5) << name;
		}
}

}  // namespace
