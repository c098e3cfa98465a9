/*
 * Sends a uniform's value to GL only when its bits or its word count differ from what this record
 * last sent. Each setter tests the location first, so an inactive uniform records nothing, and
 * changed() stores the new value before the GL call goes out.
 */
#include "fx/gl/Uniform.h"

#include <cstring>

#include "fx/gl/GlApi.h"

namespace fx::gl {

static_assert(sizeof(float) == sizeof(std::uint32_t) && sizeof(std::int32_t) == sizeof(std::uint32_t),
	"values are remembered as 32-bit words");

bool Uniform::changed(const void* words, std::uint32_t count)
{
	// Bits, not values: 0.0 and -0.0 are different values for the shader, and a NaN equals itself here.
	const std::size_t bytes = count * sizeof(std::uint32_t);
	// A count of 0 marks a new record, so a first value of 0.0 is still sent although sent_ starts
	// as zeros.
	if (count == sentCount_ && std::memcmp(sent_, words, bytes) == 0)
		return false;
	std::memcpy(sent_, words, bytes);
	sentCount_ = count;
	return true;
}

void Uniform::setInt(std::int32_t v)
{
	if (location >= 0 && changed(&v, 1))
		gl.glUniform1i(location, v);
}

void Uniform::setFloat(float x)
{
	if (location >= 0 && changed(&x, 1))
		gl.glUniform1f(location, x);
}

void Uniform::setVec2(float x, float y)
{
	const float v[2] = {x, y};
	if (location >= 0 && changed(v, 2))
		gl.glUniform2f(location, x, y);
}

void Uniform::setVec3(float x, float y, float z)
{
	const float v[3] = {x, y, z};
	if (location >= 0 && changed(v, 3))
		gl.glUniform3f(location, x, y, z);
}

void Uniform::setMat3(const float* m)
{
	if (location >= 0 && changed(m, kMaxWords))
		gl.glUniformMatrix3fv(location, 1, GL_FALSE, m);
}

}  // namespace fx::gl
