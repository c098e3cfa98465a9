// The effect's GL objects: both programs and the noise volume, made when the host hands over
// a context and freed when it takes it back. The flame target is made by the first frame.

#include "effect/Emberlich.h"
#include "effect/NoiseVolume.h"
#include "fx/gl/GlApi.h"

namespace emberlich {

using fx::gl::gl;

bool Emberlich::initResources()
{
	if (!fireProgram_.build(sources_.fire, "emberlich_fire"))
		return false;
	if (!compProgram_.build(sources_.composite, "emberlich_comp"))
		return false;
	fireUniforms_ = locateFireUniforms(fireProgram_);
	compUniforms_ = locateCompositeUniforms(compProgram_);
	return uploadNoiseVolume();
}

bool Emberlich::uploadNoiseVolume()
{
	const std::vector<std::uint8_t> volume = smoothNoise(rawNoise());

	// Hosts keep their own textures bound; put back exactly what was there.
	GLint savedUnit = GL_TEXTURE0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &savedUnit);
	gl.glActiveTexture(GL_TEXTURE0);
	GLint savedTexture3D = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_3D, &savedTexture3D);

	GLuint name = 0;
	glGenTextures(1, &name);
	noiseTex_ = name;
	glBindTexture(GL_TEXTURE_3D, noiseTex_);

	GLint savedAlignment = 4;
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, kNoiseSide, kNoiseSide, kNoiseSide, 0, GL_RED, GL_UNSIGNED_BYTE,
		volume.data());
	glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);

	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	// The volume tiles seamlessly, so the shader may sample it anywhere.
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);

	glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(savedTexture3D));
	gl.glActiveTexture(static_cast<GLenum>(savedUnit));
	return noiseTex_ != 0;
}

void Emberlich::releaseResources()
{
	fireProgram_.release();
	compProgram_.release();
	flameTarget_.release();
	if (noiseTex_ != 0) {
		const GLuint name = noiseTex_;
		glDeleteTextures(1, &name);
	}
	noiseTex_ = 0;
}

}  // namespace emberlich
