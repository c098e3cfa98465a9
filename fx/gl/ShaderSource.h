#pragma once
// Turning source texts into compiled shader stages: include tags, then the compiler.

#include <string>

#include "fx/gl/GlHeaders.h"

namespace fx::gl {

// Tag lines a source may carry. They are GLSL comments, so an unexpanded tag still compiles.
inline constexpr char kIncludeCommonTag[] = "//#include common";
inline constexpr char kIncludeSnoiseTag[] = "//#include snoise";

// `source` with the first common tag replaced by the common chunk, then the first snoise tag
// by the simplex chunk. Later copies of a tag stay as comments. `source` must not be null.
std::string expandIncludes(const char* source);

// Compiles one stage (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) from a single NUL-terminated
// text. Answers the shader name, or 0 after appending the compiler's log to `errorLog`.
GLuint compileStage(GLenum kind, const char* text, std::string& errorLog);

// A GL info log fetched into a zeroed buffer one byte longer than the length allowed, so the
// text is terminated whatever the driver writes.
inline constexpr GLsizei kInfoLogBytes = 4096;

}  // namespace fx::gl
