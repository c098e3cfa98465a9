#include "fx/gl/RenderTarget.h"

#include "fx/gl/GlApi.h"

namespace fx::gl {

bool RenderTarget::create(std::int32_t width, std::int32_t height, std::uint32_t format, std::uint32_t filter,
	std::uint32_t wrap)
{
	release();
	if (width <= 0 || height <= 0)
		return false;

	if (!color.create(width, height, format, filter, wrap, nullptr, GL_RGBA, GL_UNSIGNED_BYTE, false)) {
		if (color.id != 0)
			glDeleteTextures(1, &color.id);
		color = Texture{};
		return false;
	}

	// The caller's framebuffer stays bound on every way out.
	GLint previousFramebuffer = 0;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);

	gl.glGenFramebuffers(1, &framebuffer);
	gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.id, 0);

	// Drivers may refuse to render to some formats; that is an answer, not a crash later.
	if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
		gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
		release();
		return false;
	}

	// New storage holds whatever the driver left there; the first frame must start from nothing.
	const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	gl.glClearBufferfv(GL_COLOR, 0, transparent);
	gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
	return true;
}

bool RenderTarget::ensure(std::int32_t width, std::int32_t height, std::uint32_t format, std::uint32_t filter,
	std::uint32_t wrap)
{
	// Called every frame: an unchanged target must cost nothing, not even a GL query.
	if (framebuffer != 0 && width == color.width && height == color.height && format == color.format)
		return false;
	// A failed creation leaves the target empty, so the next call simply tries again.
	create(width, height, format, filter, wrap);
	return true;
}

void RenderTarget::release()
{
	if (framebuffer != 0)
		gl.glDeleteFramebuffers(1, &framebuffer);
	framebuffer = 0;
	if (color.id != 0)
		glDeleteTextures(1, &color.id);
	color = Texture{};
}

}  // namespace fx::gl
