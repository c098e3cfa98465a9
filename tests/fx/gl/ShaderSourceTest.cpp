// Include expansion on its own, and single-stage compilation on the real driver.

#include <gtest/gtest.h>

#include <string>

#include "GlTestContext.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/ShaderSource.h"
#include "fx/shaders/ShaderChunks.h"

namespace fx::gl {
namespace {

using shaders::commonChunk;
using shaders::snoiseChunk;

// Checks the two steps that turn shader text into a shader object. expandIncludes is tested as
// plain text in and text out, with no GL context, while compileStage needs the fixture's context
// and is judged by its return value and by what it adds to the caller's log.
TEST(ExpandIncludes, ReplacesOnlyTheFirstOfEachTagAndKeepsEverythingElse)
{
	const std::string common = commonChunk;
	const std::string snoise = snoiseChunk;
	struct Case {
		const char* name;
		const char* source;
		std::string want;
	};
	// The wanted texts are built from the chunks themselves, so editing a chunk does not break
	// them. A tag is replaced without its line ending, which is why a newline follows each
	// inserted chunk. Matching is exact: one space after the slashes leaves the line a comment.
	const Case cases[] = {
		{"no tags", "#version 410 core\nvoid main() {}\n", "#version 410 core\nvoid main() {}\n"},
		{"common twice: the second stays a comment", "#version 410 core\n//#include common\n//#include common\nx\n",
			"#version 410 core\n" + common + "\n//#include common\nx\n"},
		{"snoise", "a\n//#include snoise\nb", "a\n" + snoise + "\nb"},
		{"snoise before common in the text", "//#include snoise\n//#include common\n",
			snoise + "\n" + common + "\n"},
		{"the tag's own line ending stays", "//#include common\r\n", common + "\r\n"},
		{"other include comments are left alone", "//#include other\n// #include common\n",
			"//#include other\n// #include common\n"},
		{"empty source", "", ""},
	};
	for (const Case& c : cases)
		EXPECT_EQ(expandIncludes(c.source), c.want) << c.name;
}

using CompileStage = GlTestContext;

TEST_F(CompileStage, AnswersTheShaderOrZeroWithTheLogAppended)
{
	struct Case {
		const char* name;
		GLenum kind;
		const char* text;
		bool compiles;
	};
	const Case cases[] = {
		{"vertex", GL_VERTEX_SHADER, "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n", true},
		{"fragment", GL_FRAGMENT_SHADER, "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n",
			true},
		{"broken vertex", GL_VERTEX_SHADER, "#version 410 core\nvoid main() { gl_Position = nothing; }\n", false},
		{"broken fragment", GL_FRAGMENT_SHADER, "#version 410 core\nvoid main() { int i = 1.5; }\n", false},
	};
	// Text already in the log tells appending from overwriting, and on success shows that nothing
	// was added.
	const std::string earlier = "earlier text\n";
	for (const Case& c : cases) {
		std::string log = earlier;
		const GLuint shader = compileStage(c.kind, c.text, log);
		if (c.compiles) {
			EXPECT_NE(shader, 0u) << c.name << ": " << log;
			EXPECT_EQ(log, earlier) << c.name;
			GLint kind = 0;
			gl.glGetShaderiv(shader, GL_SHADER_TYPE, &kind);
			EXPECT_EQ(static_cast<GLenum>(kind), c.kind) << c.name;
			// A successful compileStage hands the shader to its caller, who has to delete it.
			gl.glDeleteShader(shader);
		} else {
			EXPECT_EQ(shader, 0u) << c.name;
			// Searching backwards from position 0 can match only at the very start, so this is a
			// prefix test.
			EXPECT_EQ(log.rfind(earlier, 0), 0u) << c.name << ": the log is appended, not replaced";
			EXPECT_GT(log.size(), earlier.size()) << c.name << ": the compiler's log is missing";
		}
	}
	context->clearErrors();
}

}  // namespace
}  // namespace fx::gl
