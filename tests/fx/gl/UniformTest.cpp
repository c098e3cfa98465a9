// fx::gl::Uniform on the real driver: a value the program already has is not sent again, and a
// changed one is and reaches the program. Counting stand-ins forward to the driver.

// The test reads uniforms back straight from GL; libOpenGL exports every entry point.
#define GL_GLEXT_PROTOTYPES 1
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "GlTestContext.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/ShaderProgram.h"
#include "fx/gl/Uniform.h"
#include "fx/gl/UniformLocations.h"

namespace fx::gl {
namespace {

constexpr char kFragment[] = R"(#version 410 core
uniform int uI;
uniform float uF;
uniform vec2 uV2;
uniform vec3 uV3;
uniform mat3 uM;
out vec4 fragColor;
void main()
{
	fragColor = vec4(uM * uV3 + vec3(uV2, uF), float(uI));
}
)";

struct Probe {
	Uniform i;
	Uniform f;
	Uniform v2;
	Uniform v3;
	Uniform m;
	Uniform missing;
};

constexpr UniformField<Probe, Uniform> kProbeFields[] = {
	{"uI", &Probe::i},
	{"uF", &Probe::f},
	{"uV2", &Probe::v2},
	{"uV3", &Probe::v3},
	{"uM", &Probe::m},
	{"uMissing", &Probe::missing},
};

GlApi driver;
int sends = 0;

void APIENTRY countingUniform1i(GLint location, GLint v)
{
	++sends;
	driver.glUniform1i(location, v);
}

void APIENTRY countingUniform1f(GLint location, GLfloat x)
{
	++sends;
	driver.glUniform1f(location, x);
}

void APIENTRY countingUniform2f(GLint location, GLfloat x, GLfloat y)
{
	++sends;
	driver.glUniform2f(location, x, y);
}

void APIENTRY countingUniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z)
{
	++sends;
	driver.glUniform3f(location, x, y, z);
}

void APIENTRY countingUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* m)
{
	++sends;
	driver.glUniformMatrix3fv(location, count, transpose, m);
}

class UniformTest : public GlTestContext {
protected:
	void SetUp() override
	{
		GlTestContext::SetUp();
		if (HasFatalFailure())
			return;
		driver = gl;
		gl.glUniform1i = &countingUniform1i;
		gl.glUniform1f = &countingUniform1f;
		gl.glUniform2f = &countingUniform2f;
		gl.glUniform3f = &countingUniform3f;
		gl.glUniformMatrix3fv = &countingUniformMatrix3fv;
		sends = 0;
	}

	void TearDown() override
	{
		gl = driver;
		gl.glUseProgram(0);
		GlTestContext::TearDown();
	}

	std::vector<float> floats(const ShaderProgram& program, const Uniform& uniform, int count)
	{
		std::vector<float> values(static_cast<std::size_t>(count), -1234.0f);
		glGetUniformfv(program.program, uniform.location, values.data());
		return values;
	}
};

enum class Kind { Int, Float, Vec2, Vec3, Mat3, Missing };

void send(Probe& at, Kind kind, const float* v)
{
	switch (kind) {
	case Kind::Int:
		at.i.setInt(static_cast<std::int32_t>(v[0]));
		break;
	case Kind::Float:
		at.f.setFloat(v[0]);
		break;
	case Kind::Vec2:
		at.v2.setVec2(v[0], v[1]);
		break;
	case Kind::Vec3:
		at.v3.setVec3(v[0], v[1], v[2]);
		break;
	case Kind::Mat3:
		at.m.setMat3(v);
		break;
	case Kind::Missing:
		at.missing.setFloat(v[0]);
		break;
	}
}

TEST_F(UniformTest, OnlyAValueTheProgramDoesNotHaveIsSent)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case {
		const char* name;
		Kind kind;
		float first[9];
		float second[9];
		int wantSends;  // for both
	};
	const Case cases[] = {
		{"the same int", Kind::Int, {3}, {3}, 1},
		{"another int", Kind::Int, {3}, {4}, 2},
		{"the same float", Kind::Float, {0.5f}, {0.5f}, 1},
		{"0 then -0, which a shader can tell apart", Kind::Float, {0.0f}, {-0.0f}, 2},
		{"the same NaN: its bits are what the program holds", Kind::Float, {nan}, {nan}, 1},
		{"a vec2 changed in y", Kind::Vec2, {1, 2}, {1, 2.5f}, 2},
		{"the same vec3", Kind::Vec3, {1, 2, 3}, {1, 2, 3}, 1},
		{"a vec3 changed in z", Kind::Vec3, {1, 2, 3}, {1, 2, 3.5f}, 2},
		{"the same mat3", Kind::Mat3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
		{"a mat3 changed in its last element", Kind::Mat3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 10}, 2},
		{"a uniform the program does not have", Kind::Missing, {1}, {2}, 0},
	};
	ShaderProgram program;
	ASSERT_TRUE(program.build(kFragment, "uniforms")) << program.errorLog;
	program.use();
	for (const Case& c : cases) {
		Probe at = locateUniforms(program, kProbeFields);
		sends = 0;
		send(at, c.kind, c.first);
		send(at, c.kind, c.second);
		EXPECT_EQ(sends, c.wantSends) << c.name;
	}
}

TEST_F(UniformTest, WhatIsSentReachesTheProgramAfterEveryChange)
{
	ShaderProgram program;
	ASSERT_TRUE(program.build(kFragment, "uniforms")) << program.errorLog;
	program.use();
	Probe at = locateUniforms(program, kProbeFields);
	at.v3.setVec3(1.0f, 2.0f, 3.0f);
	at.v3.setVec3(4.0f, 5.0f, 6.0f);
	at.v3.setVec3(1.0f, 2.0f, 3.0f);
	EXPECT_EQ(floats(program, at.v3, 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
	EXPECT_EQ(sends, 3);
}

}  // namespace
}  // namespace fx::gl
