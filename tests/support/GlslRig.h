#pragma once
// Runs GLSL expressions on the real driver, one per pixel of a float render target, so shader
// functions can be tested like C++ functions: write the call, read back the vec4. The program
// is built through ShaderProgram with the plugin's own chunks and full-screen vertex shader.
// Needs a current GL 4.1 context with the entry points loaded (GlTestContext).

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "fx/gl/ShaderProgram.h"

struct GlslProbe {
	// Shown in failure messages and as a comment in the generated source.
	std::string name;
	// A GLSL expression of type vec4, or a scalar that fills all four channels. It may use the
	// chunks, the prelude, the fragment input vUV and the probe's own number `int index`.
	std::string expression;
};

using GlslVec4 = std::array<float, 4>;

struct GlslRigOptions {
	// Tag lines right after the version line.
	std::string includes = "//#include common\n//#include snoise\n";
	// Source after the chunks and before the probes: helper functions, uniforms, samplers.
	std::string prelude;
	// Called with the program current just before the draw, to set uniforms and bind textures.
	// Texture bindings it makes are left for it to undo.
	std::function<void(fx::gl::ShaderProgram&)> bindInputs;
};

struct GlslRigResult {
	bool ok = false;
	// The compiler's or linker's log with the numbered expanded source, or what else failed.
	std::string error;
	// One per probe, in order.
	std::vector<GlslVec4> values;
	// The render target: probe i is pixel (i % width, i / width).
	int width = 0;
	int height = 0;
};

// Probes per row of the render target.
inline constexpr int kGlslRigRowLength = 8;

// The fragment source the rig compiles for `probes`, before include expansion.
std::string glslRigSource(const std::vector<GlslProbe>& probes, const GlslRigOptions& options);

// Compiles, draws once into an RGBA32F target and reads every probe back. Leaves the
// framebuffer bindings, viewport, program, vertex array, 2D texture binding and the blend,
// depth and scissor switches as it found them.
GlslRigResult evaluateGlsl(const std::vector<GlslProbe>& probes, const GlslRigOptions& options = {});

// One expression evaluated at every index from 0 to count - 1; it reads the index as `int index`
// (e.g. to pick an input from a const array in the prelude). The compiler inlines every probe
// of a table separately, so for many inputs through heavy code this compiles far faster.
GlslRigResult evaluateGlslAt(const std::string& expression, int count, const GlslRigOptions& options = {});

// Every channel within `tolerance` of `want` (NaN never is).
::testing::AssertionResult glslNear(const GlslVec4& got, const GlslVec4& want, float tolerance);
