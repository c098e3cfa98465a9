// Texture on the real driver: what create uploads and sets, the state it gives back, and
// that no failure leaves a texture object behind.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "GlTestContext.h"
#include "fx/gl/Texture.h"

namespace fx::gl {
namespace {

using TextureTest = GlTestContext;

// The context is new for each test, so every texture name alive in it was made by the test.
std::vector<GLuint> liveTextureNames()
{
	std::vector<GLuint> names;
	for (GLuint name = 1; name <= 256; ++name)
		if (glIsTexture(name))
			names.push_back(name);
	return names;
}

GLint boundTexture2D(GLenum unit)
{
	gl.glActiveTexture(unit);
	GLint name = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
	return name;
}

GLint levelParameter(GLuint texture, GLint level, GLenum parameter)
{
	glBindTexture(GL_TEXTURE_2D, texture);
	GLint value = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
	return value;
}

GLint textureParameter(GLuint texture, GLenum parameter)
{
	glBindTexture(GL_TEXTURE_2D, texture);
	GLint value = 0;
	glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
	return value;
}

void expectEmpty(const Texture& texture, const char* name)
{
	EXPECT_EQ(texture.id, 0u) << name;
	EXPECT_EQ(texture.width, 0) << name;
	EXPECT_EQ(texture.height, 0) << name;
	EXPECT_EQ(texture.format, 0u) << name;
}

const unsigned char kBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Exactly representable in half floats, so a 16F round trip gives the same bits back.
const float kFloats[12] = {0.5f, -1.0f, 2.0f, 0.25f, 4.0f, -0.125f, 1.0f, 8.0f, 0.75f, -2.0f, 16.0f, 0.0f};

TEST_F(TextureTest, PixelsUploadTightlyPackedAndReadBackUnchanged)
{
	struct Case {
		const char* name;
		GLenum format;
		GLint width;
		GLint height;
		GLenum pixelFormat;
		GLenum pixelType;
		const void* pixels;
		std::size_t bytes;
	};
	// Widths of 3 make rows that break the default 4-byte unpack alignment.
	const Case cases[] = {
		{"R8 3x2", GL_R8, 3, 2, GL_RED, GL_UNSIGNED_BYTE, kBytes, 6},
		{"RG8 3x1", GL_RG8, 3, 1, GL_RG, GL_UNSIGNED_BYTE, kBytes, 6},
		{"RGBA8 2x2", GL_RGBA8, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, kBytes, 16},
		{"R32F 3x1", GL_R32F, 3, 1, GL_RED, GL_FLOAT, kFloats, 12},
		{"RG16F 1x3", GL_RG16F, 1, 3, GL_RG, GL_FLOAT, kFloats, 24},
		{"RGBA32F 3x1", GL_RGBA32F, 3, 1, GL_RGBA, GL_FLOAT, kFloats, 48},
	};
	for (const Case& c : cases) {
		glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
		Texture texture;
		ASSERT_TRUE(texture.create({c.width, c.height, c.format, GL_NEAREST, GL_CLAMP_TO_EDGE, c.pixels,
			c.pixelFormat, c.pixelType, false}))
			<< c.name;
		EXPECT_NE(texture.id, 0u) << c.name;
		EXPECT_EQ(texture.width, c.width) << c.name;
		EXPECT_EQ(texture.height, c.height) << c.name;
		EXPECT_EQ(texture.format, c.format) << c.name;
		EXPECT_EQ(levelParameter(texture.id, 0, GL_TEXTURE_INTERNAL_FORMAT), static_cast<GLint>(c.format)) << c.name;

		std::vector<unsigned char> readBack(c.bytes, 0xAB);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glBindTexture(GL_TEXTURE_2D, texture.id);
		glGetTexImage(GL_TEXTURE_2D, 0, c.pixelFormat, c.pixelType, readBack.data());
		EXPECT_EQ(std::memcmp(readBack.data(), c.pixels, c.bytes), 0) << c.name;
		texture.release();
	}
}

TEST_F(TextureTest, WithoutPixelsTheLayoutComesFromTheInternalFormat)
{
	struct Case {
		const char* name;
		GLenum format;
	};
	const Case cases[] = {
		{"R8", GL_R8},
		{"RG8", GL_RG8},
		{"R16F", GL_R16F},
		{"R32F", GL_R32F},
		{"RG16F", GL_RG16F},
		{"RG32F", GL_RG32F},
		{"RGBA16F", GL_RGBA16F},
		{"RGBA32F", GL_RGBA32F},
		{"RGBA8 (any other)", GL_RGBA8},
		{"SRGB8_ALPHA8 (any other)", GL_SRGB8_ALPHA8},
	};
	for (const Case& c : cases) {
		Texture texture;
		// An integer layout GL would refuse for every one of these formats: it must be replaced.
		ASSERT_TRUE(texture.create({5, 3, c.format, GL_LINEAR, GL_CLAMP_TO_EDGE, nullptr, GL_RED_INTEGER, GL_INT, false}))
			<< c.name;
		EXPECT_EQ(texture.width, 5) << c.name;
		EXPECT_EQ(texture.height, 3) << c.name;
		EXPECT_EQ(texture.format, c.format) << c.name;
		EXPECT_EQ(levelParameter(texture.id, 0, GL_TEXTURE_INTERNAL_FORMAT), static_cast<GLint>(c.format)) << c.name;
		EXPECT_EQ(levelParameter(texture.id, 0, GL_TEXTURE_WIDTH), 5) << c.name;
		EXPECT_EQ(levelParameter(texture.id, 0, GL_TEXTURE_HEIGHT), 3) << c.name;
		texture.release();
	}
}

TEST_F(TextureTest, FilterWrapAndMipmapsAreSetAsAsked)
{
	struct Case {
		const char* name;
		bool mipmaps;
		GLenum filter;
		GLenum wrap;
		GLint wantMin;
		GLint wantLastLevelWidth;  // level 3 of an 8x4 texture: 1 with a chain, 0 without
	};
	const Case cases[] = {
		{"mipmaps, linear", true, GL_LINEAR, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, 1},
		{"mipmaps, nearest", true, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR, 1},
		{"no mipmaps, linear", false, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_LINEAR, 0},
		{"no mipmaps, nearest", false, GL_NEAREST, GL_MIRRORED_REPEAT, GL_NEAREST, 0},
	};
	for (const Case& c : cases) {
		Texture texture;
		ASSERT_TRUE(texture.create({8, 4, GL_RGBA8, c.filter, c.wrap, nullptr, GL_RGBA, GL_UNSIGNED_BYTE, c.mipmaps}))
			<< c.name;
		EXPECT_EQ(textureParameter(texture.id, GL_TEXTURE_MIN_FILTER), c.wantMin) << c.name;
		EXPECT_EQ(textureParameter(texture.id, GL_TEXTURE_MAG_FILTER), static_cast<GLint>(c.filter)) << c.name;
		EXPECT_EQ(textureParameter(texture.id, GL_TEXTURE_WRAP_S), static_cast<GLint>(c.wrap)) << c.name;
		EXPECT_EQ(textureParameter(texture.id, GL_TEXTURE_WRAP_T), static_cast<GLint>(c.wrap)) << c.name;
		EXPECT_EQ(levelParameter(texture.id, 3, GL_TEXTURE_WIDTH), c.wantLastLevelWidth) << c.name;
		texture.release();
	}
}

// Provokes GL_INVALID_ENUM and leaves it pending, as careless earlier GL work would.
void leaveErrorPending()
{
	glDisable(0xFFFFu);
}

TEST_F(TextureTest, CreateGivesBackActiveUnitUnitZeroBindingAndUnpackAlignment)
{
	struct Case {
		const char* name;
		GLint width;
		GLenum format;
		const void* pixels;
		bool mipmaps;
		bool pendingError;
		bool wantCreated;
	};
	const Case cases[] = {
		{"allocation only", 2, GL_RGBA8, nullptr, false, false, true},
		{"with pixels", 2, GL_RGBA8, kBytes, false, false, true},
		{"with mipmaps", 2, GL_RGBA8, nullptr, true, false, true},
		{"with an error the host left pending", 2, GL_RGBA8, nullptr, false, true, true},
		// The two ways out before the texture has storage; llvmpipe takes at most 16384 a side.
		{"an internal format GL refuses", 2, 0x1234u, nullptr, false, false, false},
		{"wider than GL allows", 1 << 16, GL_RGBA8, nullptr, false, false, false},
	};
	GLuint held[2] = {};
	glGenTextures(2, held);
	for (const Case& c : cases) {
		gl.glActiveTexture(GL_TEXTURE0);
		glBindTexture(GL_TEXTURE_2D, held[0]);
		gl.glActiveTexture(GL_TEXTURE5);
		glBindTexture(GL_TEXTURE_2D, held[1]);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
		if (c.pendingError)
			leaveErrorPending();

		Texture texture;
		EXPECT_EQ(texture.create({c.width, 2, c.format, GL_LINEAR, GL_REPEAT, c.pixels, GL_RGBA, GL_UNSIGNED_BYTE,
					  c.mipmaps}),
			c.wantCreated)
			<< c.name;

		GLint activeUnit = 0;
		glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
		EXPECT_EQ(activeUnit, GL_TEXTURE5) << c.name;
		GLint alignment = 0;
		glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
		EXPECT_EQ(alignment, 8) << c.name;
		EXPECT_EQ(boundTexture2D(GL_TEXTURE5), static_cast<GLint>(held[1])) << c.name;
		EXPECT_EQ(boundTexture2D(GL_TEXTURE0), static_cast<GLint>(held[0])) << c.name;
		if (c.pendingError) {
			// The host's error is still its own: not read, not replaced.
			EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM)) << c.name;
		}
		if (!c.wantCreated) {
			// The error GL may raise for the refused call is the caller's (FailedCreate... says which).
			glGetError();
		}
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
		texture.release();
	}
	glDeleteTextures(2, held);
	context->clearErrors();
}

TEST_F(TextureTest, FailedCreateAnswersFalseAndLeavesNoTexture)
{
	struct Case {
		const char* name;
		bool glRefuses;  // GL raises its own error for the call; a size check makes none
		GLint width;
		GLenum format;
	};
	const Case cases[] = {
		{"negative width", false, -1, GL_RGBA8},
		{"zero width", false, 0, GL_RGBA8},
		{"unknown internal format", true, 4, 0x1234u},
		{"wider than GL allows", false, 1 << 16, GL_RGBA8},
		// llvmpipe would not refuse this one: it overruns its stack trying.
		{"far wider than GL allows", false, 1 << 30, GL_RGBA8},
	};
	for (const Case& c : cases) {
		Texture texture;
		EXPECT_FALSE(texture.create({c.width, 4, c.format, GL_LINEAR, GL_CLAMP_TO_EDGE, nullptr, GL_RGBA,
			GL_UNSIGNED_BYTE, false}))
			<< c.name;
		expectEmpty(texture, c.name);
		EXPECT_TRUE(liveTextureNames().empty()) << c.name;
		// GL's own error for a refused call stays pending for the caller; nothing else is raised.
		if (c.glRefuses) {
			EXPECT_NE(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
		}
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
	}
	context->clearErrors();
}

TEST_F(TextureTest, ReleaseDeletesTheTextureAndZeroesTheRecord)
{
	Texture texture;
	ASSERT_TRUE(texture.create({4, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE, nullptr, GL_RGBA, GL_FLOAT, false}));
	const GLuint name = texture.id;
	ASSERT_TRUE(glIsTexture(name));

	texture.release();
	expectEmpty(texture, "after release");
	EXPECT_FALSE(glIsTexture(name));

	// Releasing an empty record is harmless.
	texture.release();
	expectEmpty(texture, "after a second release");
}

TEST_F(TextureTest, RecreateReleasesFirstAndRefusesEmptySizes)
{
	Texture texture;
	ASSERT_TRUE(texture.create({4, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE, nullptr, GL_RGBA, GL_UNSIGNED_BYTE, false}));
	const GLuint first = texture.id;

	EXPECT_FALSE(texture.create({0, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE, nullptr, GL_RGBA, GL_UNSIGNED_BYTE, false}));
	expectEmpty(texture, "recreate at width 0");
	EXPECT_FALSE(glIsTexture(first));

	ASSERT_TRUE(texture.create({6, 2, GL_R8, GL_NEAREST, GL_REPEAT, nullptr, GL_RGBA, GL_UNSIGNED_BYTE, false}));
	EXPECT_EQ(texture.width, 6);
	EXPECT_EQ(texture.height, 2);
	EXPECT_EQ(texture.format, static_cast<std::uint32_t>(GL_R8));
	EXPECT_EQ(liveTextureNames(), std::vector<GLuint>{texture.id});
	texture.release();
}

}  // namespace
}  // namespace fx::gl
