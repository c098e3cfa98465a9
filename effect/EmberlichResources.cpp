// The effect's GL objects: both programs and the noise volume, made when the host hands over
// a context and freed when it takes it back. The flame target is made by the first frame.

#include "effect/Emberlich.h"
#include "effect/NoiseVolume.h"
#include "fx/gl/BindingGuards.h"
#include "fx/gl/GlApi.h"

namespace emberlich {

bool Emberlich::initResources()
{
	if (!fireProgram_.build(sources_.fire, "emberlich_fire"))
		return false;
	if (!compProgram_.build(sources_.composite, "emberlich_comp"))
		return false;
	fireUniforms_ = locateFireUniforms(fireProgram_);
	compUniforms_ = locateCompositeUniforms(compProgram_);
	setSamplerUnits();
	return uploadNoiseVolume();
}

void Emberlich::setSamplerUnits()
{
	// A sampler reads the same unit for its program's life: told once here, not every frame.
	// Outside a frame, so the host's current program is put back.
	const fx::gl::ProgramBindingGuard hostProgram;
	fireProgram_.use();
	fireUniforms_.noise.setInt(kNoiseUnit);
	compProgram_.use();
	compUniforms_.fire.setInt(kFlameUnit);
}

bool Emberlich::uploadNoiseVolume()
{
	const std::vector<std::uint8_t> volume = smoothNoise(rawNoise());
	fx::gl::TextureDesc desc;
	desc.target = GL_TEXTURE_3D;
	desc.width = desc.height = desc.depth = kNoiseSide;
	desc.format = GL_R8;
	desc.filter = GL_LINEAR;
	// The volume tiles seamlessly, so the shader may sample it anywhere.
	desc.wrap = GL_REPEAT;
	desc.pixels = volume.data();
	desc.pixelFormat = GL_RED;
	desc.pixelType = GL_UNSIGNED_BYTE;
	return noiseVolume_.create(desc);
}

void Emberlich::releaseResources()
{
	fireProgram_.release();
	compProgram_.release();
	// A program made anew starts from GL's defaults: nothing the old ones received carries over.
	fireUniforms_ = FireUniforms{};
	compUniforms_ = CompositeUniforms{};
	flameTarget_.release();
	noiseVolume_.release();
}

}  // namespace emberlich
