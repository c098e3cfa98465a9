#include "fx/gl/ShaderProgram.h"

#include <cstdio>
#include <utility>

#include "fx/gl/GlApi.h"
#include "fx/gl/ShaderSource.h"
#include "fx/shaders/ShaderChunks.h"

namespace fx::gl {
namespace {

const char* labelOf(const char* name)
{
	return name != nullptr ? name : "?";
}

// Standard error rather than the host's log callback, so a broken shader shows the same way
// under every host.
void reportCompileFailure(const char* name, const std::string& log)
{
	std::fprintf(stderr, "[IxoFX] shader %s failed:\n%s\n", labelOf(name), log.c_str());
}

void reportLinkFailure(const char* name, const std::string& log)
{
	std::fprintf(stderr, "[IxoFX] link %s failed:\n%s\n", labelOf(name), log.c_str());
}

}  // namespace

bool ShaderProgram::build(const char* fragmentSource, const char* name, const char* vertexSource)
{
	release();
	errorLog.clear();

	const char* vertex = vertexSource != nullptr ? vertexSource : shaders::defaultVertexSource;
	const std::string vertexText = expandIncludes(vertex);
	const std::string fragmentText = expandIncludes(fragmentSource);

	const GLuint vertexShader = compileStage(GL_VERTEX_SHADER, vertexText.c_str(), errorLog);
	if (vertexShader == 0) {
		reportCompileFailure(name, errorLog);
		return false;
	}
	const GLuint fragmentShader = compileStage(GL_FRAGMENT_SHADER, fragmentText.c_str(), errorLog);
	if (fragmentShader == 0) {
		gl.glDeleteShader(vertexShader);
		reportCompileFailure(name, errorLog);
		return false;
	}

	program = gl.glCreateProgram();
	gl.glAttachShader(program, vertexShader);
	gl.glAttachShader(program, fragmentShader);
	gl.glBindFragDataLocation(program, 0, "fragColor");
	gl.glLinkProgram(program);

	// The linked program keeps its code; the stages are not needed whatever the outcome.
	gl.glDetachShader(program, vertexShader);
	gl.glDetachShader(program, fragmentShader);
	gl.glDeleteShader(vertexShader);
	gl.glDeleteShader(fragmentShader);

	GLint linked = 0;
	gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
	if (linked != 0)
		return true;

	char log[kInfoLogBytes] = {};
	gl.glGetProgramInfoLog(program, kInfoLogBytes - 1, nullptr, log);
	errorLog += log;
	reportLinkFailure(name, errorLog);
	gl.glDeleteProgram(program);
	program = 0;
	return false;
}

void ShaderProgram::use() const
{
	gl.glUseProgram(program);
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
	: program(other.program), errorLog(std::move(other.errorLog))
{
	other.program = 0;
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept
{
	if (this != &other) {
		release();
		program = other.program;
		errorLog = std::move(other.errorLog);
		other.program = 0;
	}
	return *this;
}

void ShaderProgram::release()
{
	if (program != 0)
		gl.glDeleteProgram(program);
	program = 0;
}

std::int32_t ShaderProgram::uniformLocation(const char* name) const
{
	return program != 0 ? gl.glGetUniformLocation(program, name) : -1;
}

void ShaderProgram::setInt(const char* name, std::int32_t v)
{
	const std::int32_t location = uniformLocation(name);
	if (location >= 0)
		gl.glUniform1i(location, v);
}

void ShaderProgram::setFloat(const char* name, float x)
{
	const std::int32_t location = uniformLocation(name);
	if (location >= 0)
		gl.glUniform1f(location, x);
}

void ShaderProgram::setVec2(const char* name, float x, float y)
{
	const std::int32_t location = uniformLocation(name);
	if (location >= 0)
		gl.glUniform2f(location, x, y);
}

void ShaderProgram::setVec3(const char* name, float x, float y, float z)
{
	const std::int32_t location = uniformLocation(name);
	if (location >= 0)
		gl.glUniform3f(location, x, y, z);
}

void ShaderProgram::setMat3(const char* name, const float* m)
{
	const std::int32_t location = uniformLocation(name);
	if (location >= 0)
		gl.glUniformMatrix3fv(location, 1, GL_FALSE, m);
}

}  // namespace fx::gl
