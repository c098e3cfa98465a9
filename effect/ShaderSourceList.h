#pragma once
// The effect's programs, for the checks that walk every text the plugin compiles (the offline
// validator, the program tests). Listed beside the kit's own list rather than in it, since the
// kit must not know the effect. Header-only, like the kit's list.

#include "effect/ShaderSources.h"
#include "fx/shaders/ShaderSourceList.h"

namespace emberlich::shaders {

// Names are the program names, as ShaderProgram::build labels them.
inline const fx::shaders::ShaderSourceEntry kEffectShaderSources[] = {
	{"emberlich_fire", GL_FRAGMENT_SHADER, fireSource},
	{"emberlich_comp", GL_FRAGMENT_SHADER, compSource},
};

}  // namespace emberlich::shaders
