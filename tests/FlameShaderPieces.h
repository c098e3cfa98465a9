#pragma once
// The flame program's GLSL pieces as they stand in the source tree, so tests compile the very
// files the plugin embeds rather than copies of them.

#include <string>
#include <vector>

// The named files of effect/shaders/ (e.g. "fire_uniforms.glsl"), joined in the order given.
// Throws std::runtime_error naming the file when one cannot be read, which fails the test.
std::string flameShaderPieces(const std::vector<std::string>& names);
