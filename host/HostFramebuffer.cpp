/*
 * Gives the host an RGBA8 colour target: a texture attached to a framebuffer, both owned by one
 * object. create() builds the pair and hands it out only if GL reports it complete, bind() directs
 * drawing to it, and readPixels() copies the result to memory. Creating, using and releasing it
 * all need its context current.
 */
#include "host/HostFramebuffer.h"

#include "host/HostGl.h"
#include "host/PixelPackState.h"

namespace host {
namespace {

std::string statusName(GLenum status)
{
	switch (status) {
	case GL_FRAMEBUFFER_UNDEFINED: return "GL_FRAMEBUFFER_UNDEFINED";
	case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
	case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
	case GL_FRAMEBUFFER_UNSUPPORTED: return "GL_FRAMEBUFFER_UNSUPPORTED";
	default: return "status " + std::to_string(status);
	}
}

}  // namespace

std::unique_ptr<HostFramebuffer> HostFramebuffer::create(int width, int height, std::string* error)
{
	std::string ignored;
	std::string& message = error ? *error : ignored;
	if (width <= 0 || height <= 0) {
		message = "framebuffer size must be positive";
		return nullptr;
	}
	std::unique_ptr<HostFramebuffer> made(new HostFramebuffer());
	made->width_ = width;
	made->height_ = height;

	// Draw and read bindings are saved separately because binding GL_FRAMEBUFFER below replaces
	// both, and the caller may have had two different ones.
	GLint oldTexture = 0;
	GLint oldDraw = 0;
	GLint oldRead = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &oldDraw);
	glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);

	glGenTextures(1, &made->texture_);
	glBindTexture(GL_TEXTURE_2D, made->texture_);
	// Null pixels allocate storage with undefined contents, so clear or draw before reading back.
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	// One level only: mipmapped filtering would leave the texture incomplete for sampling.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

	glGenFramebuffers(1, &made->framebuffer_);
	glBindFramebuffer(GL_FRAMEBUFFER, made->framebuffer_);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made->texture_, 0);
	glReadBuffer(GL_COLOR_ATTACHMENT0);
	// Must come before the bindings are restored, since it reports on the framebuffer bound now.
	const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);

	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(oldDraw));
	glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));

	// On failure the destructor of `made` deletes whichever names were generated.
	if (made->framebuffer_ == 0 || made->texture_ == 0 || status != GL_FRAMEBUFFER_COMPLETE) {
		message = "host framebuffer " + std::to_string(width) + "x" + std::to_string(height)
			+ " incomplete: " + statusName(status);
		return nullptr;
	}
	return made;
}

HostFramebuffer::~HostFramebuffer()
{
	release();
}

// Zeroing each name makes a repeated call harmless, so the destructor can follow an explicit
// release.
void HostFramebuffer::release()
{
	if (framebuffer_) {
		glDeleteFramebuffers(1, &framebuffer_);
		framebuffer_ = 0;
	}
	if (texture_) {
		glDeleteTextures(1, &texture_);
		texture_ = 0;
	}
}

void HostFramebuffer::bind() const
{
	glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
	// The viewport belongs to the context, not the framebuffer, so it has to be set with each
	// bind.
	glViewport(0, 0, width_, height_);
}

std::vector<std::uint8_t> HostFramebuffer::readPixels() const
{
	if (!framebuffer_)
		return {};
	// Four bytes per pixel, so 16x8 needs 512; widening before multiplying keeps large sizes from
	// overflowing int.
	std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u);

	// Tightly packed rows straight into client memory, whatever the plugin left set.
	const PixelPackState packState;
	glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
	// With a pack buffer bound, glReadPixels would take the pointer as an offset into that buffer.
	glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
	glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	return pixels;
}

}  // namespace host
