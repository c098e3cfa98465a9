#include "fx/gl/HostBindings.h"

#include "fx/gl/GlApi.h"

namespace fx::gl {

HostBindings HostBindings::capture()
{
	HostBindings host;
	GLint draw = 0;
	GLint read = 0;
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
	glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
	host.drawFramebuffer = static_cast<std::uint32_t>(draw);
	host.readFramebuffer = static_cast<std::uint32_t>(read);
	glGetIntegerv(GL_VIEWPORT, host.viewport);
	// Asked through glGetIntegerv, which the plugin already imports, rather than glIsEnabled.
	GLint blend = 0;
	glGetIntegerv(GL_BLEND, &blend);
	host.blend = blend != 0;
	return host;
}

void HostBindings::setForPasses() const
{
	if (blend)
		glDisable(GL_BLEND);
}

void HostBindings::restore(DrawState& draw, bool cutShort) const
{
	if (cutShort)
		draw.forget();
	draw.reset();

	// The composite pass usually ends where the host was: then there is nothing to give back.
	const DrawState::Placement& left = draw.placement;
	if (!left.known || left.framebuffer != drawFramebuffer || left.framebuffer != readFramebuffer) {
		if (drawFramebuffer == readFramebuffer) {
			gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
		} else {
			gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
			gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
		}
	}
	if (!left.known || left.viewport[0] != viewport[0] || left.viewport[1] != viewport[1] ||
		left.viewport[2] != viewport[2] || left.viewport[3] != viewport[3])
		glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

	if (blend)
		glEnable(GL_BLEND);
	else if (cutShort)
		glDisable(GL_BLEND);
}

}  // namespace fx::gl
