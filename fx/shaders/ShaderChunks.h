#pragma once
// Shader texts compiled into the library from the .glsl files beside this header.

namespace fx::shaders {

// The full-screen triangle every program of the plugin is drawn with; writes vUV.
extern const char defaultVertexSource[];

// The shared GLSL library, spliced in place of "//#include common".
extern const char commonChunk[];

// Simplex noise with its analytic gradient, spliced in place of "//#include snoise".
extern const char snoiseChunk[];

}  // namespace fx::shaders
