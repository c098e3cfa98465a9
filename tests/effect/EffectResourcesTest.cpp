// The effect's GL objects on the real driver: the noise volume's bytes, the state the upload
// leaves behind, and what a failed build or a repeated release leaves.

#define GL_GLEXT_PROTOTYPES 1
#include "GlTestContext.h"

#include "effect/Emberlich.h"
#include "effect/NoiseVolume.h"
#include "effect/ShaderSources.h"

#include <cstdint>
#include <vector>

namespace emberlich {
namespace {

// Reads level 0 back as one red byte per texel, using whichever texture unit is active and leaving
// no 3D texture bound there. GL writes the whole level into the buffer, so its size must match the
// volume's.
std::vector<std::uint8_t> readNoiseVolume(GLuint texture)
{
	// The non-zero fill keeps a readback that wrote nothing from looking like a volume of zeros.
	std::vector<std::uint8_t> bytes(kNoiseTexels, 0xAB);
	glBindTexture(GL_TEXTURE_3D, texture);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_3D, 0, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
	// 4 is GL's initial pack alignment.
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	glBindTexture(GL_TEXTURE_3D, 0);
	return bytes;
}

class EffectResources : public GlTestContext {
protected:
	FFGLViewportStruct viewport{0, 0, 64, 36};
};

TEST_F(EffectResources, NoiseVolumeIsTheSameEverywhereAndEveryTime)
{
	Emberlich first;
	Emberlich second;
	ASSERT_EQ(first.InitGL(&viewport), FF_SUCCESS);
	ASSERT_EQ(second.InitGL(&viewport), FF_SUCCESS);
	const auto firstBytes = readNoiseVolume(first.resourceNames().noiseTexture);
	const auto secondBytes = readNoiseVolume(second.resourceNames().noiseTexture);

	// Fixed bytes catch a change in the generator itself, which the comparison with smoothNoise
	// below would miss because both sides would change together.
	const std::uint8_t start[] = {14, 50, 80, 156, 44, 48, 178, 196};
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(firstBytes[i], start[i]) << "texel " << i;
	EXPECT_EQ(firstBytes, smoothNoise(rawNoise())) << "the upload is the generated volume, byte for byte";
	EXPECT_EQ(firstBytes, secondBytes) << "two instances";

	// Releasing and building again on the same object must give the same bytes, so no generator
	// state may carry over from the first build.
	first.DeInitGL();
	ASSERT_EQ(first.InitGL(&viewport), FF_SUCCESS);
	EXPECT_EQ(readNoiseVolume(first.resourceNames().noiseTexture), secondBytes) << "re-initialised";
	first.DeInitGL();
	second.DeInitGL();
}

TEST(NoiseVolume, RawSequenceAndWrappingSmoothing)
{
	const auto raw = rawNoise();
	const std::uint8_t start[] = {25, 62, 58, 181, 31, 55, 208, 191};
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(raw[i], start[i]) << "byte " << i;

	const auto out = smoothNoise(raw);
	// x runs fastest, then y, then z: a row is 48 bytes and a slice 48 * 48 = 2304.
	auto rawAt = [&](int x, int y, int z) { return static_cast<int>(raw[x + 48 * y + 2304 * z]); };
	auto expected = [&](int x, int y, int z, int xm, int xp, int ym, int yp, int zm, int zp) {
		// The centre counts four times and the six face neighbours once each, which makes the
		// divisor 10.
		const int sum = 4 * rawAt(x, y, z) + rawAt(xp, y, z) + rawAt(xm, y, z) + rawAt(x, yp, z) +
			rawAt(x, ym, z) + rawAt(x, y, zp) + rawAt(x, y, zm);
		// Doubles the contrast around 128: an average of 100 becomes 72, 50 becomes -28 and is
		// clamped to 0, and 200 becomes 272 and is clamped to 255. The average is cut to a whole
		// number before doubling: a sum of 1259 gives 125 and then 122, where doubling first would
		// give 123.
		const int v = 2 * (sum / 10) - 128;
		return v < 0 ? 0 : (v > 255 ? 255 : v);
	};
	struct Case {
		const char* name;
		int x, y, z;
		int xm, xp, ym, yp, zm, zp;  // the neighbours' coordinates, written out by hand
	};
	// Written-out neighbours keep this test from repeating the wrapping arithmetic it checks.
	const Case cases[] = {
		{"x = 0 reads x = 47", 0, 5, 7, 47, 1, 4, 6, 6, 8},
		{"x = 47 reads x = 0", 47, 5, 7, 46, 0, 4, 6, 6, 8},
		{"y = 47 reads y = 0", 9, 47, 3, 8, 10, 46, 0, 2, 4},
		{"z = 0 reads z = 47", 9, 3, 0, 8, 10, 2, 4, 47, 1},
		{"corner", 0, 0, 0, 47, 1, 47, 1, 47, 1},
		{"inside", 20, 21, 22, 19, 21, 20, 22, 21, 23},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(static_cast<int>(out[c.x + 48 * c.y + 2304 * c.z]),
			expected(c.x, c.y, c.z, c.xm, c.xp, c.ym, c.yp, c.zm, c.zp))
			<< c.name;
	}
}

TEST_F(EffectResources, InitLeavesUnitBindingAndAlignmentAsFound)
{
	GLuint hostVolume = 0;
	glGenTextures(1, &hostVolume);
	// Bound before the switch to unit 2, so the host's volume sits on a different unit from the
	// active one. Unit 2 and alignment 8 are not GL's initial values, so an init that merely reset
	// the state would be caught.
	glBindTexture(GL_TEXTURE_3D, hostVolume);
	glActiveTexture(GL_TEXTURE2);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

	Emberlich effect;
	ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);

	GLint unit = 0, alignment = 0, bound = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
	EXPECT_EQ(unit, GL_TEXTURE2);
	EXPECT_EQ(alignment, 8);
	// Only after the active unit has been read may the test change it to look at the binding on
	// unit 0.
	glActiveTexture(GL_TEXTURE0);
	glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
	EXPECT_EQ(static_cast<GLuint>(bound), hostVolume);

	effect.DeInitGL();
	glBindTexture(GL_TEXTURE_3D, 0);
	glDeleteTextures(1, &hostVolume);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Shader objects made, seen through the GL entry point the programs use.
int gShadersCreated = 0;
PFNGLCREATESHADERPROC gRealCreateShader = nullptr;
// A GL entry point is a plain function pointer and cannot carry state, so the count and the real
// function live in globals.
GLuint APIENTRY countingCreateShader(GLenum kind)
{
	++gShadersCreated;
	return gRealCreateShader(kind);
}

TEST_F(EffectResources, BrokenFireShaderFailsBeforeAnythingElseIsMade)
{
	Emberlich effect(EffectSources{"#version 410 core\nthis does not compile\n", shaders::compSource});
	GLuint before = 0;
	glGenTextures(1, &before);  // texture names come in order: anything made later is above it
	gShadersCreated = 0;
	// The real pointer must be saved before the swap, since the counting function forwards to it.
	gRealCreateShader = fx::gl::gl.glCreateShader;
	fx::gl::gl.glCreateShader = &countingCreateShader;
	testing::internal::CaptureStderr();
	const FFResult answer = effect.InitGL(&viewport);
	const std::string messages = testing::internal::GetCapturedStderr();
	// Put back before any expectation runs, because the table is global and later tests create
	// shaders through it.
	fx::gl::gl.glCreateShader = gRealCreateShader;
	context->clearErrors();  // the driver also reports the compile failure as a debug message

	EXPECT_EQ(answer, FF_FAIL);
	EXPECT_NE(messages.find("[IxoFX] shader emberlich_fire failed:"), std::string::npos) << messages;
	EXPECT_EQ(messages.find("emberlich_comp"), std::string::npos) << "the composite is never built";
	EXPECT_EQ(gShadersCreated, 2) << "the fire program's two stages only";
	// glIsTexture is true only once a name has been bound, so this finds textures that were really
	// made among the next 63 names.
	for (GLuint name = before + 1; name < before + 64; ++name)
		EXPECT_FALSE(glIsTexture(name)) << "texture " << name;
	const ResourceNames names = effect.resourceNames();
	EXPECT_EQ(names.fireProgram, 0u);
	EXPECT_EQ(names.compProgram, 0u);
	EXPECT_EQ(names.noiseTexture, 0u);
	EXPECT_EQ(names.flameFramebuffer, 0u);
	EXPECT_EQ(names.flameTexture, 0u);
	glDeleteTextures(1, &before);
}

TEST_F(EffectResources, ReleaseIsSafeBeforeInitAndTwice)
{
	Emberlich effect;
	effect.releaseResources();
	ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
	// Kept aside because the effect reports 0 after the release, and the name is needed to ask GL
	// whether the texture is gone.
	const GLuint noise = effect.resourceNames().noiseTexture;
	ASSERT_NE(noise, 0u);
	effect.releaseResources();
	effect.releaseResources();
	EXPECT_FALSE(glIsTexture(noise));
	const ResourceNames names = effect.resourceNames();
	EXPECT_EQ(names.fireProgram + names.compProgram + names.noiseTexture + names.flameFramebuffer +
			names.flameTexture,
		0u);
	// DeInitGL must still succeed when the resources have already been released.
	EXPECT_EQ(effect.DeInitGL(), FF_SUCCESS);
}

}  // namespace
}  // namespace emberlich
