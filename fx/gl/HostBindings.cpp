#include "fx/gl/HostBindings.h"

#include "fx/gl/GlApi.h"

namespace fx::gl {

HostBindings HostBindings::capture()
{
	HostBindings bindings;
	GLint draw = 0;
	GLint read = 0;
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
	glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
	bindings.drawFramebuffer = static_cast<std::uint32_t>(draw);
	bindings.readFramebuffer = static_cast<std::uint32_t>(read);
	glGetIntegerv(GL_VIEWPORT, bindings.viewport);
	return bindings;
}

void HostBindings::restore() const
{
	gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
	gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
	glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace fx::gl
