/*
 * Evaluates GLSL expressions by wrapping them in a fragment shader in which each pixel computes
 * one index, drawing that into a float texture and reading it back. Named probes become the cases
 * of a switch, split over several programs when there are many; a single expression over a range
 * of indices becomes the probe body itself. Both routes end in render, which reports failure
 * through the result's error text and restores the GL state it saved. A GL context must be
 * current, with its entry points loaded.
 */
#include "GlslRig.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "fx/gl/GlApi.h"
#include "fx/gl/ShaderSource.h"

namespace {

using fx::gl::gl;

std::string numberedLines(const std::string& text)
{
	std::ostringstream out;
	std::istringstream in(text);
	std::string line;
	for (int number = 1; std::getline(in, line); ++number)
		out << number << ": " << line << '\n';
	return out.str();
}

std::string describe(const GlslVec4& v)
{
	std::ostringstream out;
	// Nine significant digits tell any two floats apart, so values that differ never print alike.
	out.precision(9);
	out << '(' << v[0] << ", " << v[1] << ", " << v[2] << ", " << v[3] << ')';
	return out.str();
}

// Everything the rig changes, so that a test's own GL state survives a probe run.
struct SavedState {
	GLint drawFramebuffer = 0;
	GLint readFramebuffer = 0;
	GLint viewport[4] = {};
	GLint program = 0;
	GLint vertexArray = 0;
	GLint texture = 0;
	GLboolean blend = GL_FALSE;
	GLboolean depthTest = GL_FALSE;
	GLboolean scissorTest = GL_FALSE;

	static SavedState capture()
	{
		SavedState s;
		glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
		glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
		glGetIntegerv(GL_VIEWPORT, s.viewport);
		glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
		glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
		// This binding belongs to the active texture unit, and restore writes to whichever unit is
		// active by then.
		glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
		s.blend = glIsEnabled(GL_BLEND);
		s.depthTest = glIsEnabled(GL_DEPTH_TEST);
		s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
		return s;
	}

	void restore() const
	{
		// Draw and read framebuffers are put back separately because a test may have had two
		// different ones bound, while render binds its own to both.
		gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
		gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
		glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
		gl.glUseProgram(static_cast<GLuint>(program));
		gl.glBindVertexArray(static_cast<GLuint>(vertexArray));
		glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
		setEnabled(GL_BLEND, blend);
		setEnabled(GL_DEPTH_TEST, depthTest);
		setEnabled(GL_SCISSOR_TEST, scissorTest);
	}

	static void setEnabled(GLenum cap, GLboolean on)
	{
		if (on)
			glEnable(cap);
		else
			glDisable(cap);
	}
};

// Sets both the target's width and the row stride in the shader's index formula; if the two
// differed, pixels would compute the wrong indices.
int rowLengthFor(int count)
{
	return std::min(count, kGlslRigRowLength);
}

// `body` is the inside of vec4 rigProbe(int index).
std::string sourceAround(const std::string& body, int count, const GlslRigOptions& options)
{
	std::ostringstream source;
	source << "#version 410 core\n" << options.includes << "\nin vec2 vUV;\nout vec4 fragColor;\n\n";
	source << options.prelude << "\n";
	source << "vec4 rigProbe(int index)\n{\n" << body << "}\n\n";
	// gl_FragCoord lies at pixel centres and ivec2 truncates it: with a row length of 10, the
	// pixel at (3.5, 2.5) becomes (3, 2) and evaluates index 23.
	source << "void main()\n{\n\tivec2 pixel = ivec2(gl_FragCoord.xy);\n";
	source << "\tfragColor = rigProbe(pixel.y * " << rowLengthFor(count) << " + pixel.x);\n}\n";
	return source.str();
}

GlslRigResult render(const std::string& source, int count, const GlslRigOptions& options)
{
	GlslRigResult result;
	if (count <= 0) {
		result.error = "nothing to evaluate";
		return result;
	}
	result.width = rowLengthFor(count);
	// Rounds up to whole rows: 23 values at width 10 need 3 rows, whose 7 spare pixels are
	// computed too and dropped after the readback.
	result.height = (count + result.width - 1) / result.width;

	fx::gl::ShaderProgram program;
	if (!program.build(source.c_str(), "glsl_rig", nullptr)) {
		// The listing has its includes expanded, so code pulled in from them can be read beside
		// the error log.
		result.error = program.errorLog + "\n" + numberedLines(fx::gl::expandIncludes(source.c_str()));
		return result;
	}

	const SavedState saved = SavedState::capture();

	GLuint target = 0;
	glGenTextures(1, &target);
	glBindTexture(GL_TEXTURE_2D, target);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, result.width, result.height, 0, GL_RGBA, GL_FLOAT, nullptr);
	// Unbound again before the draw: a prelude sampler on this unit must not see the target.
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved.texture));

	GLuint framebuffer = 0;
	gl.glGenFramebuffers(1, &framebuffer);
	gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
	const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);

	GLuint vertexArray = 0;
	// A core profile refuses to draw without a vertex array bound, even one with no attributes.
	gl.glGenVertexArrays(1, &vertexArray);

	if (status == GL_FRAMEBUFFER_COMPLETE) {
		glViewport(0, 0, result.width, result.height);
		// Blending, depth or scissor settings left on by a test could mix, reject or clip the
		// values.
		glDisable(GL_BLEND);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_SCISSOR_TEST);
		gl.glBindVertexArray(vertexArray);
		program.use();
		// Called once the program is current, so glUniform calls made here reach it.
		if (options.bindInputs)
			options.bindInputs(program);
		glDrawArrays(GL_TRIANGLES, 0, 3);

		std::vector<GlslVec4> pixels(static_cast<std::size_t>(result.width * result.height));
		glReadPixels(0, 0, result.width, result.height, GL_RGBA, GL_FLOAT, pixels.data());
		// Readback starts at row 0, as the index formula does, so values[i] belongs to index i.
		result.values.assign(pixels.begin(), pixels.begin() + count);
		result.ok = true;
	} else {
		result.error = "float render target incomplete, status " + std::to_string(status);
	}

	// Reached on both branches above, so an incomplete target also leaves the test's state as it
	// was.
	saved.restore();
	gl.glDeleteVertexArrays(1, &vertexArray);
	gl.glDeleteFramebuffers(1, &framebuffer);
	glDeleteTextures(1, &target);
	program.release();
	return result;
}

}  // namespace

// Each expression is wrapped in vec4(), so a scalar fills all four components and a vec4 passes
// unchanged, while a vec3 needs a fourth component added. Probe names land in line comments and
// must not contain a line break. Indices beyond the last case give zeros.
std::string glslRigSource(const std::vector<GlslProbe>& probes, const GlslRigOptions& options)
{
	std::ostringstream body;
	body << "\tswitch (index) {\n";
	for (std::size_t i = 0; i < probes.size(); ++i) {
		body << "\tcase " << i << ": // " << probes[i].name << "\n";
		body << "\t\treturn vec4(" << probes[i].expression << ");\n";
	}
	body << "\t}\n\treturn vec4(0.0);\n";
	return sourceAround(body.str(), static_cast<int>(probes.size()), options);
}

GlslRigResult evaluateGlsl(const std::vector<GlslProbe>& probes, const GlslRigOptions& options)
{
	// llvmpipe answers 0 for every case from the 80th on once a switch has about 100 cases:
	// keep each program's switch well below that.
	constexpr std::size_t kProbesPerProgram = 64;
	// An empty list also goes this way and comes back with render's error.
	if (probes.size() <= kProbesPerProgram)
		return render(glslRigSource(probes, options), static_cast<int>(probes.size()), options);

	GlslRigResult all;
	all.ok = true;
	// 150 probes run as programs of 64, 64 and 22. Indices restart at 0 in each, and appending in
	// order keeps values in step with probes. The first failing batch ends the loop, leaving its
	// error and the values of the batches before it.
	for (std::size_t first = 0; first < probes.size() && all.ok; first += kProbesPerProgram) {
		const std::size_t last = std::min(probes.size(), first + kProbesPerProgram);
		const std::vector<GlslProbe> batch(probes.begin() + static_cast<std::ptrdiff_t>(first),
			probes.begin() + static_cast<std::ptrdiff_t>(last));
		GlslRigResult part = render(glslRigSource(batch, options), static_cast<int>(batch.size()), options);
		all.ok = part.ok;
		all.error = part.error;
		all.values.insert(all.values.end(), part.values.begin(), part.values.end());
		// Sizes describe the batches stacked on each other, so width times height can exceed the
		// number of values.
		all.width = std::max(all.width, part.width);
		all.height += part.height;
	}
	return all;
}

// The expression can use the int named index, which runs from 0 to count - 1. With no switch
// involved, one program serves any count that fits the target.
GlslRigResult evaluateGlslAt(const std::string& expression, int count, const GlslRigOptions& options)
{
	return render(sourceAround("\treturn vec4(" + expression + ");\n", count, options), count, options);
}

::testing::AssertionResult glslNear(const GlslVec4& got, const GlslVec4& want, float tolerance)
{
	// A difference equal to the tolerance passes. Two equal infinities fail, since their
	// difference is NaN.
	for (std::size_t i = 0; i < got.size(); ++i) {
		// Written so that NaN fails.
		if (!(std::fabs(got[i] - want[i]) <= tolerance))
			return ::testing::AssertionFailure()
				<< "got " << describe(got) << ", want " << describe(want) << " within " << tolerance;
	}
	return ::testing::AssertionSuccess();
}
