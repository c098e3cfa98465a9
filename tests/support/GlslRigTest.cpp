// The GLSL rig itself: inputs reach the probes, and the caller's GL state survives a run.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "GlslRig.h"
#include "fx/gl/GlApi.h"

namespace {

using fx::gl::gl;
using GlslRig = GlTestContext;

TEST_F(GlslRig, UniformsAndTexturesFromBindInputsReachTheProbes)
{
	// Each channel is a fraction that a float holds exactly, so the read-back below can be
	// compared with a tolerance of 0.
	const float texel[4] = {0.25f, 0.5f, 0.75f, 1.0f};
	GLuint texture = 0;
	glGenTextures(1, &texture);
	gl.glActiveTexture(GL_TEXTURE1);
	glBindTexture(GL_TEXTURE_2D, texture);
	// The default minifying filter wants mipmaps; with only level 0 uploaded the texture would be
	// incomplete and would not return its texel.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, texel);
	// The texture stays bound on unit 1, the number that uTable is set to below.
	gl.glActiveTexture(GL_TEXTURE0);

	GlslRigOptions options;
	options.includes = "";
	options.prelude = "uniform float uScale;\nuniform sampler2D uTable;\n";
	options.bindInputs = [](fx::gl::ShaderProgram& program) {
		program.setFloat("uScale", 3.0f);
		program.setInt("uTable", 1);
	};
	// Probe 0 reads index 0, so it gives 3 * (0 + 2) = 6, and the scalar fills all four channels.
	const GlslRigResult result = evaluateGlsl(
		{{"uniform", "uScale * float(index + 2)"}, {"texture", "texture(uTable, vec2(0.5))"}}, options);
	ASSERT_TRUE(result.ok) << result.error;
	EXPECT_TRUE(glslNear(result.values[0], {6.0f, 6.0f, 6.0f, 6.0f}, 0.0f));
	EXPECT_TRUE(glslNear(result.values[1], {0.25f, 0.5f, 0.75f, 1.0f}, 0.0f));
	glDeleteTextures(1, &texture);
}

TEST_F(GlslRig, LeavesProgramFramebufferAndViewportAsFound)
{
	GlslRigOptions options;
	options.includes = "";
	fx::gl::ShaderProgram mine;
	ASSERT_TRUE(mine.build("#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n", "mine"));
	mine.use();
	glViewport(1, 2, 3, 4);

	// Eleven indices are more than one row of 8, so index 10 is read from pixel (2, 1).
	const GlslRigResult result = evaluateGlslAt("vec4(float(index))", 11, options);
	ASSERT_TRUE(result.ok) << result.error;
	for (int i = 0; i < 11; ++i)
		EXPECT_EQ(result.values[static_cast<std::size_t>(i)][0], static_cast<float>(i)) << "index " << i;

	GLint program = 0;
	// Starts at -1 so that a query that writes nothing cannot pass for framebuffer 0.
	GLint framebuffer = -1;
	GLint viewport[4] = {};
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(static_cast<GLuint>(program), mine.program);
	EXPECT_EQ(framebuffer, 0);
	EXPECT_EQ(viewport[0], 1);
	EXPECT_EQ(viewport[3], 4);
	fx::gl::ShaderProgram{}.use();
	mine.release();
}

}  // namespace

TEST_F(GlslRig, HundredsOfProbesAllReadBack)
{
	std::vector<GlslProbe> probes;
	for (int i = 0; i < 200; ++i)
		probes.push_back({"probe " + std::to_string(i), std::to_string(i) + ".0"});
	// At 8 probes per row, 200 probes fill 25 rows, and probe 199 is pixel (7, 24).
	const GlslRigResult result = evaluateGlsl(probes);
	ASSERT_TRUE(result.ok) << result.error;
	ASSERT_EQ(result.values.size(), probes.size());
	for (int i = 0; i < 200; ++i)
		EXPECT_EQ(result.values[static_cast<std::size_t>(i)][0], static_cast<float>(i)) << "probe " << i;
}
