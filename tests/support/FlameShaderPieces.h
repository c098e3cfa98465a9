#pragma once
// The flame program's GLSL pieces as they stand in the source tree, so tests compile the very
// files the plugin embeds rather than copies of them.

#include <string>
#include <vector>

// The named files of effect/shaders/ (e.g. "fire_uniforms.glsl"), joined in the order given.
// Throws std::runtime_error naming the file when one cannot be read, which fails the test.
std::string flameShaderPieces(const std::vector<std::string>& names);

// `pieces` with the fire level declared as a plain global instead of a uniform, so a probe can
// set it (uFireLevel = ...) and one rig run can try several levels.
std::string withSettableFireLevel(std::string pieces);
