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
	// Asked through glGetIntegerv, which the plugin already imports, rather than glIsEnabled.
	GLint blend = 0;
	glGetIntegerv(GL_BLEND, &blend);
	bindings.blend = blend != 0;
	glGetIntegerv(GL_BLEND_EQUATION_RGB, &bindings.blendEquation[0]);
	glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &bindings.blendEquation[1]);
	glGetIntegerv(GL_BLEND_SRC_RGB, &bindings.blendFunc[0]);
	glGetIntegerv(GL_BLEND_DST_RGB, &bindings.blendFunc[1]);
	glGetIntegerv(GL_BLEND_SRC_ALPHA, &bindings.blendFunc[2]);
	glGetIntegerv(GL_BLEND_DST_ALPHA, &bindings.blendFunc[3]);
	return bindings;
}

void HostBindings::restore() const
{
	gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
	gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
	glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
	if (blend)
		glEnable(GL_BLEND);
	else
		glDisable(GL_BLEND);
	gl.glBlendEquationSeparate(static_cast<GLenum>(blendEquation[0]), static_cast<GLenum>(blendEquation[1]));
	gl.glBlendFuncSeparate(static_cast<GLenum>(blendFunc[0]), static_cast<GLenum>(blendFunc[1]),
		static_cast<GLenum>(blendFunc[2]), static_cast<GLenum>(blendFunc[3]));
}

}  // namespace fx::gl
