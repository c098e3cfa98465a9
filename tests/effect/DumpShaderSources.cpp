// dump_shader_sources <folder>: writes every listed shader source, include-expanded, as
// <folder>/<name>.vert or .frag, so an offline compiler checks exactly what the plugin compiles.

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

#include "effect/ShaderSourceList.h"
#include "fx/gl/ShaderSource.h"
#include "fx/shaders/ShaderSourceList.h"

namespace {

template <std::size_t N>
bool writeAll(const fx::shaders::ShaderSourceEntry (&list)[N], const std::string& folder)
{
	for (const fx::shaders::ShaderSourceEntry& entry : list) {
		const char* extension = entry.stage == GL_VERTEX_SHADER ? ".vert" : ".frag";
		const std::string path = folder + "/" + entry.name + extension;
		std::ofstream file(path, std::ios::binary);
		file << fx::gl::expandIncludes(entry.source);
		if (!file) {
			std::fprintf(stderr, "cannot write %s\n", path.c_str());
			return false;
		}
		std::printf("%s\n", path.c_str());
	}
	return true;
}

}  // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 2;
	}
	// One call per source list; a list kept elsewhere (an effect's programs) joins here.
	const bool written = writeAll(fx::shaders::kShaderSources, argv[1])
		&& writeAll(emberlich::shaders::kEffectShaderSources, argv[1]);
	return written ? 0 : 1;
}
