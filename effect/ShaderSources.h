#pragma once
// The effect's two fragment shaders, joined from the .glsl pieces in effect/shaders/ at build
// time. Both still carry their "//#include common" tag; ShaderProgram::build expands it.

namespace emberlich::shaders {

// "emberlich_fire": ray-marches the burning shape and its trail into the flame buffer.
extern const char fireSource[];

// "emberlich_comp": softens, glows and tone-maps the flame buffer over the background.
extern const char compSource[];

}  // namespace emberlich::shaders
