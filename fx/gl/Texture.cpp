#include "fx/gl/Texture.h"

#include <type_traits>

#include "fx/gl/BindingGuards.h"
#include "fx/gl/GlApi.h"

namespace fx::gl {

static_assert(std::is_same_v<GLuint, std::uint32_t> && std::is_same_v<GLint, std::int32_t>,
	"the texture's fields are passed to GL by address");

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

// Gives the bound texture its storage (and pixels) and, once made, its sampling. False when the
// storage was not made. Runs with the texture bound on unit 0 and tight rows, as create sets.
bool makeStorage(const TextureDesc& desc)
{
	const bool is3D = desc.target == GL_TEXTURE_3D;
	GLenum pixelFormat = desc.pixelFormat;
	GLenum pixelType = desc.pixelType;
	if (!desc.pixels) {
		const PixelLayout layout = layoutFor(desc.format);
		pixelFormat = layout.format;
		pixelType = layout.type;
	}
	if (is3D) {
		gl.glTexImage3D(desc.target, 0, static_cast<GLint>(desc.format), desc.width, desc.height, desc.depth, 0,
			pixelFormat, pixelType, desc.pixels);
	} else {
		glTexImage2D(desc.target, 0, static_cast<GLint>(desc.format), desc.width, desc.height, 0, pixelFormat,
			pixelType, desc.pixels);
	}

	// The texture itself says whether the storage was made. glGetError would not do: it cannot
	// tell whose error it reports, and reading it would swallow one the host left pending.
	GLint madeWidth = 0;
	GLint madeHeight = 0;
	GLint madeDepth = 1;
	glGetTexLevelParameteriv(desc.target, 0, GL_TEXTURE_WIDTH, &madeWidth);
	glGetTexLevelParameteriv(desc.target, 0, GL_TEXTURE_HEIGHT, &madeHeight);
	if (is3D)
		glGetTexLevelParameteriv(desc.target, 0, GL_TEXTURE_DEPTH, &madeDepth);
	if (madeWidth != desc.width || madeHeight != desc.height || madeDepth != (is3D ? desc.depth : 1))
		return false;

	if (desc.mipmaps) {
		gl.glGenerateMipmap(desc.target);
		glTexParameteri(desc.target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
	} else {
		glTexParameteri(desc.target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(desc.filter));
	}
	glTexParameteri(desc.target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(desc.filter));
	glTexParameteri(desc.target, GL_TEXTURE_WRAP_S, static_cast<GLint>(desc.wrap));
	glTexParameteri(desc.target, GL_TEXTURE_WRAP_T, static_cast<GLint>(desc.wrap));
	if (is3D)
		glTexParameteri(desc.target, GL_TEXTURE_WRAP_R, static_cast<GLint>(desc.wrap));
	return true;
}

}  // namespace

Texture::Texture(Texture&& other) noexcept
	: id(other.id), target(other.target), width(other.width), height(other.height), depth(other.depth),
	  format(other.format)
{
	other.forget();
}

Texture& Texture::operator=(Texture&& other) noexcept
{
	if (this != &other) {
		release();
		id = other.id;
		target = other.target;
		width = other.width;
		height = other.height;
		depth = other.depth;
		format = other.format;
		other.forget();
	}
	return *this;
}

bool Texture::create(const TextureDesc& desc)
{
	release();
	const bool is3D = desc.target == GL_TEXTURE_3D;
	if ((!is3D && desc.target != GL_TEXTURE_2D) || desc.width <= 0 || desc.height <= 0 ||
		(is3D && desc.depth <= 0))
		return false;
	// GL would refuse a size past the driver's limit with an error, but llvmpipe overruns its
	// stack on one far past it: refused here instead.
	GLint largest = 0;
	glGetIntegerv(is3D ? GL_MAX_3D_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE, &largest);
	if (desc.width > largest || desc.height > largest || (is3D && desc.depth > largest))
		return false;

	bool made = false;
	{
		// Hosts expect their texture state back exactly as it was: work on unit 0 and put it back;
		// callers pass tightly packed rows, whatever alignment the host left set.
		const TextureUnitZeroGuard unitZero(desc.target);
		const UnpackAlignmentGuard tightRows(1);
		glGenTextures(1, &id);
		glBindTexture(desc.target, id);
		made = makeStorage(desc);
	}
	// A failed creation must not leave a texture behind: the caller only learns "false".
	if (!made) {
		release();
		return false;
	}
	target = desc.target;
	width = desc.width;
	height = desc.height;
	depth = is3D ? desc.depth : 1;
	format = desc.format;
	return true;
}

void Texture::release()
{
	if (id != 0)
		glDeleteTextures(1, &id);
	forget();
}

void Texture::forget()
{
	id = 0;
	target = 0;
	width = 0;
	height = 0;
	depth = 0;
	format = 0;
}

}  // namespace fx::gl
