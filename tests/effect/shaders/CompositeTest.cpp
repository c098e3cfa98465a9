// The composite program as the plugin builds it, drawn on the real driver over flame images
// made here (float, mipmapped) into a float target and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "FlameShaderPieces.h"
#include "FloatTargetDraw.h"
#include "GlTestContext.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/ShaderProgram.h"

namespace {

using fx::gl::gl;
using Rgba = std::array<float, 4>;

// Long enough a mip chain (6 levels) that the glow's level 4.5 lies inside it.
constexpr int kFlameSide = 32;

// A pixel centre falls on the Dark Glow centre (0.5, 0.45): x 10.5 / 21, y 13.5 / 30.
constexpr int kOutWidth = 21;
constexpr int kOutHeight = 30;
constexpr int kCentreX = 10;
constexpr int kCentreY = 13;

const float kDefaultGlowColour[3] = {0.25f, 0.03f, 0.0f};

struct CompInputs {
	float glow = 0.0f;
	int background = 0;
	const float* glowColour = kDefaultGlowColour;
};

struct Image {
	int width = 0;
	int height = 0;
	std::vector<Rgba> pixels;  // bottom row first

	const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Image uniformFlame(const Rgba& colour)
{
	return {kFlameSide, kFlameSide, std::vector<Rgba>(kFlameSide * kFlameSide, colour)};
}

std::string describe(const Rgba& v)
{
	return "(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
		std::to_string(v[3]) + ")";
}

bool near(const Rgba& got, const Rgba& want, float tolerance)
{
	for (int i = 0; i < 4; ++i)
		if (!(std::fabs(got[i] - want[i]) <= tolerance))
			return false;
	return true;
}

// Draws the composite program over `flame` at the output size and reads every pixel back.
// Everything it creates is deleted again; the flame texture is bound on unit 0 as the plugin
// binds it, with trilinear minification and clamped edges.
Image composite(const Image& flame, const CompInputs& in, int width = kOutWidth, int height = kOutHeight)
{
	Image out{width, height, {}};
	fx::gl::ShaderProgram program;
	const std::string source = flameShaderPieces({"comp.glsl"});
	if (!program.build(source.c_str(), "emberlich_comp")) {
		ADD_FAILURE() << "composite program failed to build:\n" << program.errorLog;
		return out;
	}

	GLuint flameTexture = 0;
	glGenTextures(1, &flameTexture);
	gl.glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, flameTexture);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, flame.width, flame.height, 0, GL_RGBA, GL_FLOAT, flame.pixels.data());
	gl.glGenerateMipmap(GL_TEXTURE_2D);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

	// The flame texture stays bound on unit 0 for the draw; making the target does not disturb it.
	out.pixels.resize(static_cast<std::size_t>(width * height));
	static_assert(sizeof(Rgba) == 4 * sizeof(float), "Rgba is four packed floats");
	drawToFloatTarget(width, height, out.pixels[0].data(), [&](fx::gl::DrawState& draw) {
		program.use();
		program.setInt("uFire", 0);
		program.setFloat("uGlow", in.glow);
		program.setInt("uBg", in.background);
		program.setVec3("uBgCol", in.glowColour[0], in.glowColour[1], in.glowColour[2]);
		draw.drawFullscreen();
	});

	glBindTexture(GL_TEXTURE_2D, 0);
	glDeleteTextures(1, &flameTexture);
	program.release();
	return out;
}

// The Dark Glow background at the centre of output pixel (x, y), worked out in double.
Rgba darkGlowAt(int x, int y, const float* colour)
{
	const double u = (x + 0.5) / kOutWidth;
	const double v = (y + 0.5) / kOutHeight;
	const double t = 1.0 - 1.2 * std::hypot(u - 0.5, v - 0.45);
	Rgba want{};
	const double floorColour[3] = {0.01, 0.0, 0.0};
	for (int i = 0; i < 3; ++i)
		want[i] = static_cast<float>(floorColour[i] * (1.0 - t) + colour[i] * t);
	want[3] = 1.0f;
	return want;
}

// The soft shoulder of a single channel.
float shoulder(float c)
{
	return std::min(1.0f - std::exp(-1.6f * c), 1.0f);
}

using Composite = GlTestContext;

TEST_F(Composite, BuildsAndReadsTheFlameGlowAndBackgroundUniforms)
{
	fx::gl::ShaderProgram program;
	ASSERT_TRUE(program.build(flameShaderPieces({"comp.glsl"}).c_str(), "emberlich_comp")) << program.errorLog;
	for (const char* name : {"uFire", "uGlow", "uBg", "uBgCol"})
		EXPECT_GE(program.uniformLocation(name), 0) << name << " is not an active uniform";
	program.release();
}

TEST_F(Composite, EmptyFlameGivesExactlyTheBackground)
{
	struct Case {
		const char* name;
		int background;
		Rgba want;
	};
	const Case cases[] = {
		{"Transparent", 0, {0.0f, 0.0f, 0.0f, 0.0f}},
		{"Black", 1, {0.0f, 0.0f, 0.0f, 1.0f}},
		{"unknown mode 3 is transparent", 3, {0.0f, 0.0f, 0.0f, 0.0f}},
		{"unknown mode -1 is transparent", -1, {0.0f, 0.0f, 0.0f, 0.0f}},
	};
	const Image empty = uniformFlame({0.0f, 0.0f, 0.0f, 0.0f});
	for (const Case& c : cases) {
		CompInputs in;
		in.background = c.background;
		in.glow = 2.0f;  // the glow of an empty image is empty too
		const Image out = composite(empty, in);
		ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(kOutWidth * kOutHeight)) << c.name;
		int wrong = 0;
		for (const Rgba& p : out.pixels)
			wrong += p == c.want ? 0 : 1;
		EXPECT_EQ(wrong, 0) << c.name << ": pixels differ from " << describe(c.want) << ", e.g. " << describe(out.at(0, 0));
	}
}

TEST_F(Composite, EmptyFlameOverDarkGlowIsTheGlowColourAtTheCentreFallingOffLinearly)
{
	const float colours[][3] = {{0.25f, 0.03f, 0.0f}, {0.2f, 0.6f, 1.0f}};
	for (const auto& colour : colours) {
		CompInputs in;
		in.background = 2;
		in.glowColour = colour;
		const Image out = composite(uniformFlame({0.0f, 0.0f, 0.0f, 0.0f}), in);
		ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(kOutWidth * kOutHeight));
		const std::string name = "glow colour (" + std::to_string(colour[0]) + ", " + std::to_string(colour[1]) +
			", " + std::to_string(colour[2]) + ")";

		// Tolerance 1e-5: vUV is interpolated across the triangle in single precision.
		const Rgba centre = out.at(kCentreX, kCentreY);
		EXPECT_TRUE(near(centre, {colour[0], colour[1], colour[2], 1.0f}, 1e-5f)) << name << ": centre " << describe(centre);
		for (int y = 0; y < kOutHeight; ++y)
			for (int x = 0; x < kOutWidth; ++x) {
				const Rgba want = darkGlowAt(x, y, colour);
				EXPECT_TRUE(near(out.at(x, y), want, 1e-5f))
					<< name << ": pixel " << x << ", " << y << " is " << describe(out.at(x, y)) << ", want " << describe(want);
			}

		// The centre sits below the middle, so the top corners are the darkest.
		const Rgba bottomLeft = out.at(0, 0);
		const Rgba topLeft = out.at(0, kOutHeight - 1);
		const Rgba topRight = out.at(kOutWidth - 1, kOutHeight - 1);
		const Rgba bottomRight = out.at(kOutWidth - 1, 0);
		for (const Rgba& corner : {bottomLeft, topLeft, topRight, bottomRight})
			EXPECT_LT(corner[2] + corner[1] + corner[0], centre[0] + centre[1] + centre[2]) << name;
		EXPECT_LT(topLeft[0] + topLeft[1] + topLeft[2], bottomLeft[0] + bottomLeft[1] + bottomLeft[2]) << name;
		EXPECT_LT(topRight[0] + topRight[1] + topRight[2], bottomRight[0] + bottomRight[1] + bottomRight[2]) << name;
	}
}

TEST_F(Composite, SolidAndThinFlameThroughTheShoulder)
{
	struct Case {
		const char* name;
		Rgba flame;
		float glow;
		int background;
		Rgba want;
		float tolerance;
	};
	const Case cases[] = {
		// Three decimals as worked by hand; hence 5e-4.
		{"solid (1, 0.5, 0.1), transparent", {1.0f, 0.5f, 0.1f, 1.0f}, 0.0f, 0, {0.798f, 0.551f, 0.148f, 1.0f}, 5e-4f},
		{"solid (1, 0.5, 0.1), black", {1.0f, 0.5f, 0.1f, 1.0f}, 0.0f, 1, {0.798f, 0.551f, 0.148f, 1.0f}, 5e-4f},
		{"solid (1, 0.5, 0.1), dark glow", {1.0f, 0.5f, 0.1f, 1.0f}, 0.0f, 2, {0.798f, 0.551f, 0.148f, 1.0f}, 5e-4f},
		// Coverage is raised to the brightest channel, not left at 0.2 (which would clamp the red).
		{"coverage 0.2 red 2, transparent", {2.0f, 0.0f, 0.0f, 0.2f}, 0.0f, 0, {0.959f, 0.0f, 0.0f, 0.959f}, 5e-4f},
		{"coverage 0.2 red 2, black", {2.0f, 0.0f, 0.0f, 0.2f}, 0.0f, 1, {0.959f, 0.0f, 0.0f, 1.0f}, 5e-4f},
		// The same, worked in single precision from the shoulder; tolerance 1e-5.
		{"solid exact", {1.0f, 0.5f, 0.1f, 1.0f}, 0.0f, 0, {shoulder(1.0f), shoulder(0.5f), shoulder(0.1f), 1.0f}, 1e-5f},
		{"thin red exact", {2.0f, 0.0f, 0.0f, 0.2f}, 0.0f, 0, {shoulder(2.0f), 0.0f, 0.0f, shoulder(2.0f)}, 1e-5f},
		// A uniform image is its own glow: colour 1 + 0.7 * glow of itself; coverage 0.3 beats
		// luma 0.1143 * 1.2 but not the brightest channel.
		{"uniform image glow 1", {0.2f, 0.1f, 0.0f, 0.3f}, 1.0f, 0, {shoulder(0.34f), shoulder(0.17f), 0.0f, shoulder(0.34f)}, 1e-5f},
		{"hot core rolls off below 1", {40.0f, 40.0f, 40.0f, 1.0f}, 2.0f, 0, {1.0f, 1.0f, 1.0f, 1.0f}, 1e-6f},
	};
	for (const Case& c : cases) {
		CompInputs in;
		in.glow = c.glow;
		in.background = c.background;
		const Image out = composite(uniformFlame(c.flame), in);
		ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(kOutWidth * kOutHeight)) << c.name;
		for (const auto& [x, y] : {std::pair{kCentreX, kCentreY}, std::pair{0, 0}, std::pair{kOutWidth - 1, kOutHeight - 1}})
			EXPECT_TRUE(near(out.at(x, y), c.want, c.tolerance))
				<< c.name << ": pixel " << x << ", " << y << " is " << describe(out.at(x, y)) << ", want " << describe(c.want);
	}
}

// Alternate texels of two colours at one coverage: every mip level above 0 is their average.
Image checkerFlame(const Rgba& a, const Rgba& b)
{
	Image image{kFlameSide, kFlameSide, {}};
	for (int y = 0; y < kFlameSide; ++y)
		for (int x = 0; x < kFlameSide; ++x)
			image.pixels.push_back((x + y) % 2 ? b : a);
	return image;
}

TEST_F(Composite, ThinFireIsSoftenedAndSolidFireStaysSharp)
{
	// Output and flame image the same size, so the sharp sample reads level 0 at texel centres.
	const Rgba red{1.0f, 0.0f, 0.0f, 0.0f}, blue{0.0f, 0.0f, 1.0f, 0.0f};
	struct Case {
		const char* name;
		float coverage;
		// The colour a pixel shows before the shoulder, for the red and the blue texels.
		Rgba onRed, onBlue;
	};
	const Case cases[] = {
		{"thin (coverage 0.2): the blurred levels", 0.2f, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}},
		{"solid (coverage 1): level 0 as it is", 1.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
	};
	for (const Case& c : cases) {
		Rgba a = red, b = blue;
		a[3] = b[3] = c.coverage;
		const Image out = composite(checkerFlame(a, b), CompInputs{}, kFlameSide, kFlameSide);
		ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(kFlameSide * kFlameSide)) << c.name;
		int wrong = 0;
		for (int y = 0; y < kFlameSide; ++y)
			for (int x = 0; x < kFlameSide; ++x) {
				const Rgba& in = (x + y) % 2 ? c.onBlue : c.onRed;
				Rgba want{shoulder(in[0]), shoulder(in[1]), shoulder(in[2]), 0.0f};
				want[3] = std::max({c.coverage, want[0], want[1], want[2]});
				// Tolerance 1e-5: filtering weights and the shoulder in single precision.
				if (!near(out.at(x, y), want, 1e-5f) && wrong++ == 0)
					ADD_FAILURE() << c.name << ": pixel " << x << ", " << y << " is " << describe(out.at(x, y))
								  << ", want " << describe(want);
			}
		EXPECT_EQ(wrong, 0) << c.name;
	}
}

// A flame image with structure: a hot, solid disc, a thin over-bright trail and empty space,
// so the softened sample, the glow and the coverage rules all meet.
Image structuredFlame()
{
	Image image{kFlameSide, kFlameSide, {}};
	for (int y = 0; y < kFlameSide; ++y)
		for (int x = 0; x < kFlameSide; ++x) {
			const float dx = (x + 0.5f) / kFlameSide - 0.4f;
			const float dy = (y + 0.5f) / kFlameSide - 0.5f;
			Rgba p{0.0f, 0.0f, 0.0f, 0.0f};
			if (dx * dx + dy * dy < 0.04f)
				p = {3.0f, 1.2f, 0.2f, 1.0f};
			else if (dx > 0.0f && std::fabs(dy) < 0.1f)
				p = {1.5f * (x % 3), 0.2f, 0.05f, 0.1f + 0.05f * (x % 4)};
			image.pixels.push_back(p);
		}
	return image;
}

TEST_F(Composite, NoChannelAboveOneAndNoColourAboveAlpha)
{
	struct Case {
		const char* name;
		Image flame;
	};
	const Case cases[] = {
		{"solid, over-bright", uniformFlame({5.0f, 3.0f, 1.0f, 1.0f})},
		{"thin, over-bright red", uniformFlame({2.0f, 0.0f, 0.0f, 0.2f})},
		{"nearly empty, bright blue", uniformFlame({0.01f, 0.5f, 3.0f, 0.05f})},
		{"grey, premultiplied", uniformFlame({0.3f, 0.3f, 0.3f, 0.3f})},
		{"white hot", uniformFlame({10.0f, 10.0f, 10.0f, 1.0f})},
		{"colour without coverage", uniformFlame({0.8f, 0.4f, 0.1f, 0.0f})},
		{"disc and trail", structuredFlame()},
	};
	const float whiteGlow[3] = {1.0f, 1.0f, 1.0f};
	for (const Case& c : cases)
		for (float glow : {0.0f, 1.0f, 2.0f})
			for (int background : {0, 1, 2}) {
				CompInputs in;
				in.glow = glow;
				in.background = background;
				in.glowColour = background == 2 && glow == 2.0f ? whiteGlow : kDefaultGlowColour;
				const Image out = composite(c.flame, in);
				ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(kOutWidth * kOutHeight)) << c.name;
				int bad = 0;
				Rgba example{};
				for (const Rgba& p : out.pixels) {
					// 1e-6: the shoulder's min(..., 1) is exact, the over adds one rounding.
					const float top = std::max({p[0], p[1], p[2]});
					if (!(p[3] <= 1.0f + 1e-6f && top <= p[3] + 1e-6f && top <= 1.0f + 1e-6f)) {
						example = p;
						++bad;
					}
				}
				EXPECT_EQ(bad, 0) << c.name << ", glow " << glow << ", background " << background << ": e.g. "
								  << describe(example);
			}
}

}  // namespace
