#pragma once
// Uniform locations looked up once after linking and kept in a struct of named fields. A
// program's fields are listed once, in a table of names and members, which both the lookup
// and the real-driver test that every name is active walk. A field is either a bare location
// or a Uniform, which also remembers the value last sent.

#include <cstddef>
#include <cstdint>

#include "fx/gl/ShaderProgram.h"
#include "fx/gl/Uniform.h"

namespace fx::gl {

template <typename Locations, typename Field = std::int32_t>
struct UniformField {
	const char* name;
	Field Locations::*location;
};

inline void placeUniform(std::int32_t& field, std::int32_t location)
{
	field = location;
}

// A new record: whatever an earlier program received is not this program's.
inline void placeUniform(Uniform& field, std::int32_t location)
{
	field = Uniform(location);
}

// Every field's location in `program`; -1 for a name the program does not have, which GL
// ignores (a driver may optimise a uniform away; that must not stop the plugin).
template <typename Locations, typename Field, std::size_t N>
Locations locateUniforms(const ShaderProgram& program, const UniformField<Locations, Field> (&fields)[N])
{
	Locations locations;
	for (const UniformField<Locations, Field>& field : fields)
		placeUniform(locations.*field.location, program.uniformLocation(field.name));
	return locations;
}

}  // namespace fx::gl
