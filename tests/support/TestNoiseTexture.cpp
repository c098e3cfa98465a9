/*
 * Uploads bytes as a cubic one-channel 3D texture that repeats on all axes, and lends it to
 * texture unit 0 for the length of a callback. Both steps put back the bindings they change. A
 * current GL context is needed throughout, destruction included.
 */
#include "TestNoiseTexture.h"

#include "fx/gl/GlApi.h"

using fx::gl::gl;

TestNoiseTexture::TestNoiseTexture(int side, const std::vector<std::uint8_t>& texels)
{
	GLint active = 0, bound = 0, alignment = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	gl.glActiveTexture(GL_TEXTURE0);
	glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);

	glGenTextures(1, &name_);
	glBindTexture(GL_TEXTURE_3D, name_);
	// Rows are packed without padding. At the default alignment of 4, a side of 6 would be read as
	// 8 bytes per row.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, side, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);

	glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
	glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(bound));
	gl.glActiveTexture(static_cast<GLenum>(active));
}

TestNoiseTexture::~TestNoiseTexture()
{
	glDeleteTextures(1, &name_);
}

void TestNoiseTexture::withBound(const std::function<void()>& draw) const
{
	GLint active = 0, bound = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	// The 3D binding belongs to the active unit, so unit 0 is selected before reading it and left
	// only after restoring it.
	gl.glActiveTexture(GL_TEXTURE0);
	glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
	glBindTexture(GL_TEXTURE_3D, name_);
	draw();
	glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(bound));
	gl.glActiveTexture(static_cast<GLenum>(active));
}
