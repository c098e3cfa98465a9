#pragma once
// One linked GL program and the compiler's or linker's complaint about the last build. It owns
// the program: moving hands it over, and release() or the destructor deletes it exactly once,
// which must happen while the context that made it is current.

#include <cstdint>
#include <string>

#include "fx/gl/GlHeaders.h"

namespace fx::gl {

struct ShaderProgram {
	GLuint program = 0;  // the GL name, 0 when empty; owned, never to be deleted by anyone else
	// The failing stage's info log from the last build; empty after a success.
	std::string errorLog;

	ShaderProgram() = default;
	~ShaderProgram() { release(); }
	ShaderProgram(const ShaderProgram&) = delete;
	ShaderProgram& operator=(const ShaderProgram&) = delete;
	ShaderProgram(ShaderProgram&& other) noexcept;
	ShaderProgram& operator=(ShaderProgram&& other) noexcept;

	// Compiles and links `fragmentSource` with `vertexSource` (null: the built-in full-screen
	// triangle), both include-expanded. `name` (may be null) only labels the failure message
	// on standard error. A failed build leaves the object empty, not holding the previous program.
	bool build(const char* fragmentSource, const char* name, const char* vertexSource = nullptr);

	// Makes this program current; an empty one leaves no program current.
	void use() const;

	// Deletes the GL program if there is one; errorLog stays.
	void release();

	// Asks GL every time; -1 when the program has no such active uniform. Frame paths keep
	// the locations they need in a struct (UniformLocations.h) instead.
	std::int32_t uniformLocation(const char* name) const;

	// By name, for tests and one-off set-up: act on the current program (call use() first);
	// names the program lacks are ignored. Samplers take their texture unit through setInt.
	void setInt(const char* name, std::int32_t v);
	void setFloat(const char* name, float x);
	void setVec2(const char* name, float x, float y);
	void setVec3(const char* name, float x, float y, float z);
	// Nine floats, column by column.
	void setMat3(const char* name, const float* m);
};

}  // namespace fx::gl
