#include "fx/gl/ShaderSource.h"

#include <cstring>

#include "fx/gl/GlApi.h"
#include "fx/shaders/ShaderChunks.h"

namespace fx::gl {
namespace {

void expandFirst(std::string& text, const char* tag, const char* chunk)
{
	const std::size_t at = text.find(tag);
	if (at != std::string::npos)
		text.replace(at, std::strlen(tag), chunk);
}

}  // namespace

std::string expandIncludes(const char* source)
{
	std::string text(source);
	// Common first: a snoise tag inside the common chunk would then be expanded too.
	expandFirst(text, kIncludeCommonTag, shaders::commonChunk);
	expandFirst(text, kIncludeSnoiseTag, shaders::snoiseChunk);
	return text;
}

GLuint compileStage(GLenum kind, const char* text, std::string& errorLog)
{
	const GLuint shader = gl.glCreateShader(kind);
	gl.glShaderSource(shader, 1, &text, nullptr);
	gl.glCompileShader(shader);

	// Starts at 0 so that a query the driver refuses counts as a failed compile.
	GLint compiled = 0;
	gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
	if (compiled != 0)
		return shader;

	char log[kInfoLogBytes] = {};
	gl.glGetShaderInfoLog(shader, kInfoLogBytes - 1, nullptr, log);
	errorLog += log;
	gl.glDeleteShader(shader);
	return 0;
}

}  // namespace fx::gl
