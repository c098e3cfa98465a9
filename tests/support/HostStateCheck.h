#pragma once
// The GL state an FFGL host expects back after every plugin call, as hosts assert it in their
// debug builds. Reads GL directly (host side); the context must be current.

#include "host/EglContext.h"
#include "host/HostGl.h"

#include <string>
#include <vector>

struct HostState {
	GLuint framebuffer = 0;
	GLint viewport[4] = {0, 0, 0, 0};
};

// Every way the current state differs from what the host expects; empty when it matches.
// `unitsToCheck` texture units are checked for leftover 2D, 2D-array and 3D bindings.
// `context` is the host's EglContext or WglContext: its debug log supplies the GL errors.
template <typename HostContext>
std::vector<std::string> hostStateViolations(const HostState& want, HostContext& context, int unitsToCheck = 8)
{
	std::vector<std::string> problems;
	auto expectInt = [&](GLenum name, GLint expected, const char* what) {
		GLint value = -12345;
		glGetIntegerv(name, &value);
		if (value != expected)
			problems.push_back(std::string(what) + " is " + std::to_string(value) + ", want " + std::to_string(expected));
	};

	expectInt(GL_CURRENT_PROGRAM, 0, "current program");
	expectInt(GL_VERTEX_ARRAY_BINDING, 0, "vertex array");
	expectInt(GL_ARRAY_BUFFER_BINDING, 0, "array buffer");
	expectInt(GL_DRAW_FRAMEBUFFER_BINDING, static_cast<GLint>(want.framebuffer), "draw framebuffer");
	expectInt(GL_READ_FRAMEBUFFER_BINDING, static_cast<GLint>(want.framebuffer), "read framebuffer");
	if (glIsEnabled(GL_BLEND))
		problems.push_back("blending is on");
	expectInt(GL_BLEND_EQUATION_RGB, GL_FUNC_ADD, "blend equation (colour)");
	expectInt(GL_BLEND_EQUATION_ALPHA, GL_FUNC_ADD, "blend equation (alpha)");
	expectInt(GL_BLEND_SRC_RGB, GL_ONE, "blend source (colour)");
	expectInt(GL_BLEND_SRC_ALPHA, GL_ONE, "blend source (alpha)");
	expectInt(GL_BLEND_DST_RGB, GL_ZERO, "blend destination (colour)");
	expectInt(GL_BLEND_DST_ALPHA, GL_ZERO, "blend destination (alpha)");

	GLint viewport[4] = {-1, -1, -1, -1};
	glGetIntegerv(GL_VIEWPORT, viewport);
	for (int i = 0; i < 4; ++i) {
		if (viewport[i] != want.viewport[i]) {
			problems.push_back("viewport is " + std::to_string(viewport[0]) + "," + std::to_string(viewport[1]) + "," +
				std::to_string(viewport[2]) + "," + std::to_string(viewport[3]));
			break;
		}
	}

	GLint activeUnit = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
	if (activeUnit != GL_TEXTURE0)
		problems.push_back("active texture unit is " + std::to_string(activeUnit - GL_TEXTURE0));
	for (int unit = 0; unit < unitsToCheck; ++unit) {
		glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
		const struct {
			GLenum binding;
			const char* name;
		} targets[] = {{GL_TEXTURE_BINDING_2D, "2D"}, {GL_TEXTURE_BINDING_2D_ARRAY, "2D array"},
			{GL_TEXTURE_BINDING_3D, "3D"}};
		for (const auto& target : targets) {
			GLint bound = 0;
			glGetIntegerv(target.binding, &bound);
			if (bound != 0)
				problems.push_back(std::string(target.name) + " texture " + std::to_string(bound) + " left on unit " +
					std::to_string(unit));
		}
	}
	glActiveTexture(static_cast<GLenum>(activeUnit));

	for (const std::string& error : context.errors())
		problems.push_back("GL error: " + error);
	context.clearErrors();
	for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
		problems.push_back("glGetError " + std::to_string(error));
	return problems;
}
