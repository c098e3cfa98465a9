// ShaderProgram on the real driver: failure messages and logs, uniform locations, ownership, use() and
// the setters. Counting stand-ins forward to the driver so that the GL calls can be counted.

// The test asks GL directly what exists; libOpenGL exports every entry point.
#define GL_GLEXT_PROTOTYPES 1
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "GlslRig.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/GlEntryResolver.h"
#include "fx/gl/ShaderProgram.h"
#include "fx/gl/ShaderSource.h"
#include "fx/gl/UniformLocations.h"

namespace fx::gl {
namespace {

constexpr char kFragment[] = R"(#version 410 core
//#include common
in vec2 vUV;
out vec4 fragColor;
void main() { fragColor = vec4(vUV, luma(vec3(1.0)), 1.0); }
)";
// The undeclared name here differs from the one in kBrokenVertex, so a log taken from the wrong
// stage cannot match the expected text.
constexpr char kBrokenFragment[] = "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = missing; }\n";
constexpr char kBrokenVertex[] = "#version 410 core\nvoid main() { gl_Position = vec4(undeclared); }\n";
// Compiles, but the linker finds no body for the declared function.
constexpr char kUnlinkableFragment[] = R"(#version 410 core
out vec4 fragColor;
vec4 nowhere(vec2 p);
void main() { fragColor = nowhere(gl_FragCoord.xy); }
)";
// Every uniform feeds fragColor on purpose: a linker may drop an unused one, and its location
// would then be -1.
constexpr char kUniformFragment[] = R"(#version 410 core
uniform int uI;
uniform float uF;
uniform vec2 uV2;
uniform vec3 uV3;
uniform mat3 uM;
uniform sampler2D uTex;
out vec4 fragColor;
void main()
{
	vec3 m = uM * uV3;
	fragColor = vec4(m + vec3(uV2, uF), float(uI)) + texture(uTex, uV2);
}
)";

// Puts `replacement` in a GlApi slot for the lifetime of the object.
template <typename Fn>
class ReplacedSlot {
public:
	// saved_ is initialised before the body runs, so it holds the old entry and not the
	// replacement.
	ReplacedSlot(Fn& slot, Fn replacement) : slot_(slot), saved_(slot) { slot = replacement; }
	~ReplacedSlot() { slot_ = saved_; }
	// A copy would restore the slot a second time from its own destructor, perhaps over a newer
	// replacement.
	ReplacedSlot(const ReplacedSlot&) = delete;
	ReplacedSlot& operator=(const ReplacedSlot&) = delete;

private:
	// Held by reference, so the slot has to outlive this object; the tests pass members of the
	// global gl.
	Fn& slot_;
	Fn saved_;
};

PFNGLCOMPILESHADERPROC driverCompileShader = nullptr;
std::vector<GLenum> compiledKinds;

void APIENTRY countingCompileShader(GLuint shader)
{
	GLint kind = 0;
	gl.glGetShaderiv(shader, GL_SHADER_TYPE, &kind);
	compiledKinds.push_back(static_cast<GLenum>(kind));
	driverCompileShader(shader);
}

PFNGLGETUNIFORMLOCATIONPROC driverGetUniformLocation = nullptr;
int uniformLookups = 0;

GLint APIENTRY countingGetUniformLocation(GLuint program, const GLchar* name)
{
	++uniformLookups;
	return driverGetUniformLocation(program, name);
}

int uniform1fCalls = 0;

void APIENTRY countingUniform1f(GLint, GLfloat)
{
	++uniform1fCalls;
}

// Spells out the expected stderr text in full. For "link", "x" and the log "L" it gives "[IxoFX]
// link x failed:", then L on its own line, then a newline.
std::string messageFor(const char* kind, const char* name, const std::string& log)
{
	return std::string("[IxoFX] ") + kind + " " + name + " failed:\n" + log + "\n";
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int countOf(const std::string& text, const std::string& what)
{
	int count = 0;
	for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
		++count;
	return count;
}

class ShaderProgramTest : public GlTestContext {
protected:
	void SetUp() override
	{
		GlTestContext::SetUp();
		driverCompileShader = gl.glCompileShader;
		driverGetUniformLocation = gl.glGetUniformLocation;
		compiledKinds.clear();
		uniformLookups = 0;
		uniform1fCalls = 0;
	}

	// What the compiler says about `text` on its own, to compare logs against.
	static std::string logOf(GLenum kind, const char* text)
	{
		std::string log;
		// compileStage appends to the log it is given, so starting from an empty string leaves the
		// compiler's text alone.
		EXPECT_EQ(compileStage(kind, text, log), 0u);
		return log;
	}
};

TEST_F(ShaderProgramTest, StageFailurePrintsOneMessageWithThatStagesLogOnly)
{
	struct Case {
		const char* name;
		const char* vertex;
		const char* fragment;
		std::vector<GLenum> compiled;
		GLenum failing;
	};
	// In the first row both stages are broken, yet just the vertex shader may be compiled: build
	// has to stop at the first failure. In the second, the null vertex text selects the built-in
	// shader, which compiles, so the fragment stage is reached and two kinds are recorded.
	const Case cases[] = {
		{"vertex", kBrokenVertex, kBrokenFragment, {GL_VERTEX_SHADER}, GL_VERTEX_SHADER},
		{"fragment", nullptr, kBrokenFragment, {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}, GL_FRAGMENT_SHADER},
	};
	for (const Case& c : cases) {
		const std::string wantLog = logOf(c.failing, c.failing == GL_VERTEX_SHADER ? c.vertex : c.fragment);
		ShaderProgram program;
		// Without this the second case would start with the first one's entry and see three kinds
		// instead of two.
		compiledKinds.clear();
		// Starts as true so that the check below can pass on build's own answer alone.
		bool built = true;
		{
			ReplacedSlot<PFNGLCOMPILESHADERPROC> counting(gl.glCompileShader, countingCompileShader);
			::testing::internal::CaptureStderr();
			built = program.build(c.fragment, "probe", c.vertex);
		}
		const std::string printed = ::testing::internal::GetCapturedStderr();

		EXPECT_FALSE(built) << c.name;
		EXPECT_EQ(program.program, 0u) << c.name;
		EXPECT_EQ(compiledKinds, c.compiled) << c.name;
		EXPECT_EQ(program.errorLog, wantLog) << c.name;
		EXPECT_EQ(printed, messageFor("shader", "probe", wantLog)) << c.name;
		EXPECT_EQ(countOf(printed, "[IxoFX]"), 1) << c.name;
	}
	context->clearErrors();
}

TEST_F(ShaderProgramTest, LinkFailurePrintsTheLinkersLogAndLeavesNoProgram)
{
	ShaderProgram program;
	::testing::internal::CaptureStderr();
	const bool built = program.build(kUnlinkableFragment, "emberlich_fire", nullptr);
	const std::string printed = ::testing::internal::GetCapturedStderr();

	EXPECT_FALSE(built);
	EXPECT_EQ(program.program, 0u);
	// The next check builds its expected message from errorLog itself, so it would accept an empty
	// log; this line rules that out.
	EXPECT_FALSE(program.errorLog.empty());
	EXPECT_EQ(printed, messageFor("link", "emberlich_fire", program.errorLog));
	context->clearErrors();
}

TEST_F(ShaderProgramTest, NullNamePrintsQuestionMark)
{
	ShaderProgram program;
	::testing::internal::CaptureStderr();
	EXPECT_FALSE(program.build(kBrokenFragment, nullptr, nullptr));
	const std::string printed = ::testing::internal::GetCapturedStderr();

	EXPECT_EQ(printed, messageFor("shader", "?", program.errorLog));
	context->clearErrors();
}

TEST_F(ShaderProgramTest, BuildAfterFailureSucceedsWithEmptyLogAndFailedRebuildLeavesItEmpty)
{
	ShaderProgram program;
	::testing::internal::CaptureStderr();
	EXPECT_FALSE(program.build(kBrokenFragment, "probe", nullptr));
	::testing::internal::GetCapturedStderr();
	// A name can be asked for after a failed build; the answer is the same as for a missing
	// uniform.
	EXPECT_EQ(program.uniformLocation("uGain"), -1);

	// kFragment calls luma without defining it, so success also shows that build expands the
	// include tag.
	ASSERT_TRUE(program.build(kFragment, "probe", nullptr)) << program.errorLog;
	EXPECT_NE(program.program, 0u);
	EXPECT_TRUE(program.errorLog.empty());

	// A failed rebuild never keeps the old program around.
	::testing::internal::CaptureStderr();
	EXPECT_FALSE(program.build(kBrokenFragment, "probe", nullptr));
	::testing::internal::GetCapturedStderr();
	EXPECT_EQ(program.program, 0u);
	context->clearErrors();
}

struct ProbeLocations {
	std::int32_t present = -1;
	std::int32_t missing = -1;
	std::int32_t sampler = -1;
};

TEST_F(ShaderProgramTest, LocationsAreLookedUpOnceIntoNamedFieldsWithMinusOneForMissingNames)
{
	ShaderProgram program;
	ASSERT_TRUE(program.build(kUniformFragment, "uniforms", nullptr)) << program.errorLog;
	// Each row pairs a uniform name with the member that receives its location.
	static constexpr fx::gl::UniformField<ProbeLocations> kFields[] = {
		{"uF", &ProbeLocations::present},
		{"uMissing", &ProbeLocations::missing},
		{"uTex", &ProbeLocations::sampler},
	};
	ReplacedSlot<PFNGLGETUNIFORMLOCATIONPROC> counting(gl.glGetUniformLocation, countingGetUniformLocation);
	const ProbeLocations at = fx::gl::locateUniforms(program, kFields);
	// One lookup per row, the absent name included. Its field already starts at -1, so the count
	// is what shows that GL was asked about it.
	EXPECT_EQ(uniformLookups, 3);
	EXPECT_GE(at.present, 0);
	EXPECT_EQ(at.missing, -1);
	EXPECT_GE(at.sampler, 0);
	EXPECT_NE(at.present, at.sampler);
}

TEST_F(ShaderProgramTest, ReleasedProgramAnswersMinusOneWithoutAskingGl)
{
	ShaderProgram program;
	ASSERT_TRUE(program.build(kUniformFragment, "uniforms", nullptr)) << program.errorLog;
	// Shows that the name does exist, so the -1 after release comes from the release and not from
	// a wrong name.
	EXPECT_GE(program.uniformLocation("uF"), 0);
	program.release();
	EXPECT_EQ(program.program, 0u);

	ReplacedSlot<PFNGLGETUNIFORMLOCATIONPROC> counting(gl.glGetUniformLocation, countingGetUniformLocation);
	EXPECT_EQ(program.uniformLocation("uF"), -1);
	EXPECT_EQ(uniformLookups, 0);
}

TEST_F(ShaderProgramTest, TheProgramHasOneOwnerThatDeletesItOnce)
{
	// Declared outside the block so that GL can still be asked about the name after all three
	// objects are gone.
	GLuint name = 0;
	{
		ShaderProgram first;
		ASSERT_TRUE(first.build(kUniformFragment, "uniforms", nullptr)) << first.errorLog;
		name = first.program;
		ShaderProgram second(std::move(first));
		EXPECT_EQ(first.program, 0u) << "a moved-from program owns nothing";
		EXPECT_EQ(second.program, name);
		ShaderProgram third;
		third = std::move(second);
		EXPECT_EQ(second.program, 0u);
		// The program is never made current in this test. GL only marks a current program for
		// deletion, and glIsProgram would go on answering true after the block.
		EXPECT_TRUE(glIsProgram(name)) << "still alive while owned";
	}
	EXPECT_FALSE(glIsProgram(name)) << "the owner's end deletes it";
}

TEST_F(ShaderProgramTest, UseOnEmptyProgramUnbindsTheCurrentOne)
{
	ShaderProgram built;
	ASSERT_TRUE(built.build(kFragment, "probe", nullptr)) << built.errorLog;
	// Something must be current first, or the 0 read back further down would prove nothing.
	built.use();
	GLint current = 0;
	glGetIntegerv(GL_CURRENT_PROGRAM, &current);
	EXPECT_EQ(static_cast<GLuint>(current), built.program);

	ShaderProgram empty;
	empty.use();
	glGetIntegerv(GL_CURRENT_PROGRAM, &current);
	EXPECT_EQ(current, 0);
	built.release();
}

TEST_F(ShaderProgramTest, SettersReachTheCurrentProgramAndSkipMissingNames)
{
	auto getUniformfv = reinterpret_cast<PFNGLGETUNIFORMFVPROC>(resolveGlEntry("glGetUniformfv"));
	auto getUniformiv = reinterpret_cast<PFNGLGETUNIFORMIVPROC>(resolveGlEntry("glGetUniformiv"));
	ASSERT_NE(getUniformfv, nullptr);
	ASSERT_NE(getUniformiv, nullptr);

	ShaderProgram program;
	ASSERT_TRUE(program.build(kUniformFragment, "uniforms", nullptr)) << program.errorLog;
	// The glUniform calls act on whichever program is current, so use() has to come before the
	// setters.
	program.use();
	// Nine different values make a transposed upload visible: the second float read back would be
	// 4 instead of 2.
	const float matrix[9] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
	program.setInt("uI", -7);
	program.setInt("uTex", 3);
	program.setFloat("uF", 0.25f);
	program.setVec2("uV2", 1.5f, -2.5f);
	program.setVec3("uV3", 3.0f, 4.0f, 5.0f);
	program.setMat3("uM", matrix);

	struct IntCase {
		const char* name;
		GLint want;
	};
	for (const IntCase& c : {IntCase{"uI", -7}, IntCase{"uTex", 3}}) {
		GLint got = 0;
		getUniformiv(program.program, program.uniformLocation(c.name), &got);
		EXPECT_EQ(got, c.want) << c.name;
	}
	struct FloatCase {
		const char* name;
		std::vector<float> want;
	};
	const FloatCase floatCases[] = {
		{"uF", {0.25f}},
		{"uV2", {1.5f, -2.5f}},
		{"uV3", {3.0f, 4.0f, 5.0f}},
		{"uM", std::vector<float>(matrix, matrix + 9)},
	};
	for (const FloatCase& c : floatCases) {
		// GL writes as many floats as the uniform has, up to nine for the mat3, so the buffer
		// always has room for nine. It is then cut to the expected length, two for uV2, before
		// comparing.
		std::vector<float> got(9, 0.0f);
		getUniformfv(program.program, program.uniformLocation(c.name), got.data());
		got.resize(c.want.size());
		EXPECT_EQ(got, c.want) << c.name;
	}

	{
		// GL silently ignores location -1, so reading values back could not reveal a needless
		// call. Two setFloat calls, one with an absent name, must reach this slot once.
		ReplacedSlot<PFNGLUNIFORM1FPROC> counting(gl.glUniform1f, countingUniform1f);
		program.setFloat("uAbsent", 1.0f);
		program.setFloat("uF", 0.5f);
	}
	EXPECT_EQ(uniform1fCalls, 1) << "a missing name must make no GL call";

	// Using an empty program unbinds the current one, so the release that follows deletes it at
	// once.
	ShaderProgram{}.use();
	program.release();
}

// The built-in vertex shader alone feeds every pixel: no vertex data, no uniforms, and vUV
// runs from 0 at the lower-left corner of the viewport to 1 at the upper-right.
TEST_F(ShaderProgramTest, DefaultVertexShaderCoversTheViewportWithUvFromZeroToOne)
{
	ShaderProgram program;
	ASSERT_TRUE(program.build(kFragment, "probe", nullptr)) << program.errorLog;
	// Starting at -1 keeps a query that wrote nothing from passing as a count of zero.
	GLint attributes = -1;
	GLint uniforms = -1;
	gl.glGetProgramiv(program.program, GL_ACTIVE_ATTRIBUTES, &attributes);
	gl.glGetProgramiv(program.program, GL_ACTIVE_UNIFORMS, &uniforms);
	EXPECT_EQ(uniforms, 0);
	// The built-in vertex index is reported as an input; it must be the only one.
	auto getActiveAttrib = reinterpret_cast<PFNGLGETACTIVEATTRIBPROC>(resolveGlEntry("glGetActiveAttrib"));
	ASSERT_NE(getActiveAttrib, nullptr);
	// Must stop the test on failure, since index 0 is read next and is valid only if an attribute
	// exists.
	ASSERT_EQ(attributes, 1);
	char attribute[64] = {};
	GLint size = 0;
	GLenum type = 0;
	getActiveAttrib(program.program, 0, sizeof(attribute), nullptr, &size, &type, attribute);
	EXPECT_STREQ(attribute, "gl_VertexID");
	program.release();

	// Two rows' worth of identical probes, so that y varies as well as x.
	const int count = kGlslRigRowLength * 2;
	const std::vector<GlslProbe> probes(static_cast<std::size_t>(count), GlslProbe{"uv", "vec4(vUV, gl_FragCoord.xy)"});
	const GlslRigResult result = evaluateGlsl(probes);
	ASSERT_TRUE(result.ok) << result.error;
	for (int i = 0; i < count; ++i) {
		// Fragment coordinates lie at pixel centres, hence the half. Pixel 0 expects (0.5, 0.5),
		// and the first pixel of the second row, i equal to the width, expects (0.5, 1.5).
		// Dividing by the size gives the matching vUV, which therefore comes close to 0 and 1
		// without reaching them.
		const float x = static_cast<float>(i % result.width) + 0.5f;
		const float y = static_cast<float>(i / result.width) + 0.5f;
		const GlslVec4 want = {x / static_cast<float>(result.width), y / static_cast<float>(result.height), x, y};
		EXPECT_TRUE(glslNear(result.values[static_cast<std::size_t>(i)], want, 1e-5f)) << "pixel " << i;
	}
}

}  // namespace
}  // namespace fx::gl
