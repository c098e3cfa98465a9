#include "fx/gl/RenderTarget.h"

#include <utility>

#include "fx/gl/BindingGuards.h"
#include "fx/gl/GlApi.h"

namespace fx::gl {

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
	: framebuffer(other.framebuffer), color(std::move(other.color))
{
	other.framebuffer = 0;
}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept
{
	if (this != &other) {
		release();
		framebuffer = other.framebuffer;
		color = std::move(other.color);
		other.framebuffer = 0;
	}
	return *this;
}

bool RenderTarget::create(const TextureDesc& desc)
{
	release();
	TextureDesc colorDesc = desc;
	colorDesc.target = GL_TEXTURE_2D;
	colorDesc.pixels = nullptr;
	if (!color.create(colorDesc))
		return false;

	// The caller's framebuffers stay bound on every way out.
	const FramebufferBindingGuard callers;
	gl.glGenFramebuffers(1, &framebuffer);
	gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.id, 0);

	// Drivers may refuse to render to some formats; that is an answer, not a crash later.
	if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
		release();
		return false;
	}

	// New storage holds whatever the driver left there; the first frame must start from nothing.
	const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	gl.glClearBufferfv(GL_COLOR, 0, transparent);
	return true;
}

bool RenderTarget::ensure(const TextureDesc& desc)
{
	// Called every frame: an unchanged target must cost nothing, not even a GL query.
	if (framebuffer != 0 && desc.width == color.width && desc.height == color.height && desc.format == color.format)
		return false;
	// A failed creation leaves the target empty, so the next call simply tries again.
	create(desc);
	return true;
}

void RenderTarget::release()
{
	if (framebuffer != 0)
		gl.glDeleteFramebuffers(1, &framebuffer);
	framebuffer = 0;
	color.release();
}

}  // namespace fx::gl
