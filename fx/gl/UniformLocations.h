#pragma once
// Uniform locations looked up once after linking and kept in a struct of named fields. A
// program's fields are listed once, in a table of names and members, which both the lookup
// and the real-driver test that every name is active walk.

#include <cstddef>
#include <cstdint>

#include "fx/gl/ShaderProgram.h"

namespace fx::gl {

template <typename Locations>
struct UniformField {
	const char* name;
	std::int32_t Locations::*location;
};

// Every field's location in `program`; -1 for a name the program does not have, which GL
// ignores (a driver may optimise a uniform away; that must not stop the plugin).
template <typename Locations, std::size_t N>
Locations locateUniforms(const ShaderProgram& program, const UniformField<Locations> (&fields)[N])
{
	Locations locations;
	for (const UniformField<Locations>& field : fields)
		locations.*field.location = program.uniformLocation(field.name);
	return locations;
}

}  // namespace fx::gl
