#include "fx/gl/Texture.h"

#include <type_traits>

#include "fx/gl/GlApi.h"

namespace fx::gl {

static_assert(std::is_same_v<GLuint, std::uint32_t> && std::is_same_v<GLint, std::int32_t>,
	"the record's fields are passed to GL by address");

namespace {

struct PixelLayout {
	GLenum format;
	GLenum type;
};

// Storage without data still needs a layout GL accepts for the internal format.
PixelLayout layoutFor(std::uint32_t internalFormat)
{
	switch (internalFormat) {
	case GL_R8:
		return {GL_RED, GL_UNSIGNED_BYTE};
	case GL_RG8:
		return {GL_RG, GL_UNSIGNED_BYTE};
	case GL_R16F:
	case GL_R32F:
		return {GL_RED, GL_FLOAT};
	case GL_RG16F:
	case GL_RG32F:
		return {GL_RG, GL_FLOAT};
	case GL_RGBA16F:
	case GL_RGBA32F:
		return {GL_RGBA, GL_FLOAT};
	default:
		return {GL_RGBA, GL_UNSIGNED_BYTE};
	}
}

}  // namespace

bool Texture::create(std::int32_t width, std::int32_t height, std::uint32_t format, std::uint32_t filter,
	std::uint32_t wrap, const void* pixels, std::uint32_t pixelFormat, std::uint32_t pixelType, bool mipmaps)
{
	*this = Texture{};
	if (width <= 0 || height <= 0)
		return false;

	// Hosts expect their texture state back exactly as it was; work on unit 0 and put it back.
	GLint previousUnit = GL_TEXTURE0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
	gl.glActiveTexture(GL_TEXTURE0);
	GLint previousTexture = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);

	glGenTextures(1, &id);
	glBindTexture(GL_TEXTURE_2D, id);

	if (!pixels) {
		const PixelLayout layout = layoutFor(format);
		pixelFormat = layout.format;
		pixelType = layout.type;
	}

	// Callers pass tightly packed rows, whatever alignment the host left set.
	GLint previousAlignment = 4;
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, pixelFormat, pixelType, pixels);
	glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);

	// The texture itself says whether the storage was made. glGetError would not do: it cannot
	// tell whose error it reports, and reading it would swallow one the host left pending.
	GLint madeWidth = 0;
	GLint madeHeight = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &madeWidth);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &madeHeight);
	const bool made = madeWidth == width && madeHeight == height;

	if (made) {
		if (mipmaps) {
			gl.glGenerateMipmap(GL_TEXTURE_2D);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
		} else {
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
		}
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
	}

	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
	gl.glActiveTexture(static_cast<GLenum>(previousUnit));

	// A failed creation must not leave a texture behind: the caller only learns "false" and
	// would never delete it.
	if (!made) {
		glDeleteTextures(1, &id);
		*this = Texture{};
		return false;
	}
	this->width = width;
	this->height = height;
	this->format = format;
	return true;
}

void Texture::release()
{
	if (id != 0)
		glDeleteTextures(1, &id);
	*this = Texture{};
}

bool Texture::recreate(std::int32_t width, std::int32_t height, std::uint32_t format, std::uint32_t filter,
	std::uint32_t wrap, const void* pixels, std::uint32_t pixelFormat, std::uint32_t pixelType, bool mipmaps)
{
	release();
	if (width <= 0 || height <= 0)
		return false;
	return create(width, height, format, filter, wrap, pixels, pixelFormat, pixelType, mipmaps);
}

}  // namespace fx::gl
