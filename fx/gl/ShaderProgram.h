#pragma once
// One linked GL program with its uniform locations remembered by name and the compiler's or
// linker's complaint about the last build. A plain record: all-zero is empty, and the GL
// program is deleted by release() while a context is current, never by the destructor.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "fx/gl/GlHeaders.h"

namespace fx::gl {

struct ShaderProgram {
	GLuint program = 0;
	// Every name asked since the last build or release, -1 for names the program lacks.
	std::unordered_map<std::string, std::int32_t> uniformCache;
	// The failing stage's info log from the last build; empty after a success.
	std::string errorLog;

	// Compiles and links `fragmentSource` with `vertexSource` (null: the built-in full-screen
	// triangle), both include-expanded. `name` (may be null) only labels the failure message
	// on standard error. A failed build leaves the object empty, not holding the previous program.
	bool build(const char* fragmentSource, const char* name, const char* vertexSource = nullptr);

	// Makes this program current; an empty one leaves no program current.
	void use() const;

	// Deletes the GL program and forgets its uniform locations; errorLog stays.
	void release();

	// Asks GL at most once per name per build; -1 when the program has no such active uniform.
	std::int32_t uniformLocation(const char* name);

	// Act on the current program (call use() first); names the program lacks are ignored.
	// Samplers take their texture unit number through setInt.
	void setInt(const char* name, std::int32_t v);
	void setFloat(const char* name, float x);
	void setVec2(const char* name, float x, float y);
	void setVec3(const char* name, float x, float y, float z);
	// Nine floats, column by column.
	void setMat3(const char* name, const float* m);
};

}  // namespace fx::gl
