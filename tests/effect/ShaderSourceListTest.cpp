// Every listed source compiles on the real driver the way the plugin compiles it.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GlTestContext.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/ShaderProgram.h"
#include "fx/gl/ShaderSource.h"
#include "fx/shaders/ShaderSourceList.h"

namespace fx::gl {
namespace {

TEST(ShaderSourceList, NamesAreUniqueAndStagesKnown)
{
	std::set<std::string> names;
	for (const shaders::ShaderSourceEntry& entry : shaders::kShaderSources) {
		EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " listed twice";
		EXPECT_TRUE(entry.stage == GL_VERTEX_SHADER || entry.stage == GL_FRAGMENT_SHADER) << entry.name;
		EXPECT_EQ(std::string(entry.source).rfind("#version 410 core\n", 0), 0u) << entry.name;
	}
}

using ShaderSourceListOnDriver = GlTestContext;

// Fragment sources are linked with the built-in vertex shader, as the plugin does.
TEST_F(ShaderSourceListOnDriver, EverySourceCompilesAndEveryFragmentSourceLinks)
{
	for (const shaders::ShaderSourceEntry& entry : shaders::kShaderSources) {
		if (entry.stage == GL_FRAGMENT_SHADER) {
			ShaderProgram program;
			EXPECT_TRUE(program.build(entry.source, entry.name, nullptr)) << entry.name << ":\n" << program.errorLog;
			program.release();
		} else {
			std::string log;
			const GLuint shader = compileStage(entry.stage, expandIncludes(entry.source).c_str(), log);
			EXPECT_NE(shader, 0u) << entry.name << ":\n" << log;
			gl.glDeleteShader(shader);
		}
	}
}

}  // namespace
}  // namespace fx::gl
