/*
 * Each constructor reads the current GL binding into its guard and the destructor writes it back,
 * so a guard must live and die with the same context current. Guards of one kind can nest, because
 * scopes end in reverse order and the outermost value is restored last.
 */
#include "fx/gl/BindingGuards.h"

#include "fx/gl/GlApi.h"

namespace fx::gl {

namespace {

GLenum bindingOf(GLenum target)
{
	return target == GL_TEXTURE_3D ? GL_TEXTURE_BINDING_3D : GL_TEXTURE_BINDING_2D;
}

}  // namespace

TextureUnitZeroGuard::TextureUnitZeroGuard(std::uint32_t target) : target_(target)
{
	glGetIntegerv(GL_ACTIVE_TEXTURE, &unit_);
	gl.glActiveTexture(GL_TEXTURE0);
	// The texture query answers for the active unit, so unit 0 has to be active before it is
	// asked.
	glGetIntegerv(bindingOf(target_), &texture_);
}

TextureUnitZeroGuard::~TextureUnitZeroGuard()
{
	// The texture goes back while unit 0 is still active; switching units first would bind it to
	// the host's unit instead.
	glBindTexture(target_, static_cast<GLuint>(texture_));
	gl.glActiveTexture(static_cast<GLenum>(unit_));
}

UnpackAlignmentGuard::UnpackAlignmentGuard(std::int32_t alignment)
{
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment_);
	glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

UnpackAlignmentGuard::~UnpackAlignmentGuard()
{
	glPixelStorei(GL_UNPACK_ALIGNMENT, alignment_);
}

FramebufferBindingGuard::FramebufferBindingGuard()
{
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
	glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
}

FramebufferBindingGuard::~FramebufferBindingGuard()
{
	// Binding GL_FRAMEBUFFER sets both, which would lose a read framebuffer bound apart.
	if (draw_ == read_) {
		gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(draw_));
	} else {
		gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
		gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
	}
}

ProgramBindingGuard::ProgramBindingGuard()
{
	glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
}

ProgramBindingGuard::~ProgramBindingGuard()
{
	gl.glUseProgram(static_cast<GLuint>(program_));
}

}  // namespace fx::gl
