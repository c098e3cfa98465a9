/*
 * Runs a caller's draw against a temporary float target and copies the pixels out, between saving
 * the GL bindings and putting them back.
 */
#include "FloatTargetDraw.h"

#include "fx/gl/GlApi.h"
#include "fx/gl/RenderTarget.h"

#include <gtest/gtest.h>

using fx::gl::gl;

void drawToFloatTarget(int width, int height, float* rgba, const std::function<void(fx::gl::DrawState&)>& draw)
{
	GLint framebufferWas = 0, programWas = 0, vertexArrayWas = 0;
	GLint viewportWas[4] = {};
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferWas);
	glGetIntegerv(GL_VIEWPORT, viewportWas);
	glGetIntegerv(GL_CURRENT_PROGRAM, &programWas);
	glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArrayWas);

	fx::gl::RenderTarget target;
	fx::gl::DrawState state;
	const bool ready = target.create({width, height, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE}) &&
		state.createVertexArray();
	// EXPECT rather than ASSERT: a failure must still reach the restore and cleanup below. The
	// draw is then skipped and rgba keeps what it held.
	EXPECT_TRUE(ready) << "float render target";
	if (ready) {
		state.bindTarget(target);
		glDisable(GL_BLEND);
		draw(state);
		glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, rgba);
	}

	// Rebinding comes first, so the deletions below act on objects no longer bound.
	gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebufferWas));
	glViewport(viewportWas[0], viewportWas[1], viewportWas[2], viewportWas[3]);
	gl.glUseProgram(static_cast<GLuint>(programWas));
	gl.glBindVertexArray(static_cast<GLuint>(vertexArrayWas));
	state.deleteVertexArray();
	target.release();
}
