// DrawState on the real driver: what each call leaves bound, what it does not set again, the
// covering triangle, and the state reset leaves after a frame.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "fx/gl/DrawState.h"
#include "host/HostFramebuffer.h"

namespace fx::shaders {
// The plugin's full-screen vertex shader, embedded into the kit at build time.
extern const char defaultVertexSource[];
}  // namespace fx::shaders

namespace fx::gl {
namespace {

using DrawStateTest = GlTestContext;

const char kSolidFragmentSource[] = R"(#version 410 core
out vec4 fragColor;
void main()
{
	fragColor = vec4(0.25, 0.5, 0.75, 1.0);
}
)";

// Returns the shader even when compilation fails. The failure is recorded with the driver's log,
// and the test runs on so that the link check in solidColorProgram also reports.
GLuint compiled(GLenum stage, const char* source)
{
	const GLuint shader = gl.glCreateShader(stage);
	gl.glShaderSource(shader, 1, &source, nullptr);
	gl.glCompileShader(shader);
	// Starts at GL_FALSE, so a query that writes nothing counts as a failed compile.
	GLint ok = GL_FALSE;
	gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	if (!ok) {
		char log[1024] = {};
		gl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
		ADD_FAILURE() << "shader did not compile: " << log;
	}
	return shader;
}

// The real full-screen vertex shader with a fragment shader writing one solid colour.
GLuint solidColorProgram()
{
	const GLuint vertex = compiled(GL_VERTEX_SHADER, fx::shaders::defaultVertexSource);
	const GLuint fragment = compiled(GL_FRAGMENT_SHADER, kSolidFragmentSource);
	const GLuint program = gl.glCreateProgram();
	gl.glAttachShader(program, vertex);
	gl.glAttachShader(program, fragment);
	gl.glLinkProgram(program);
	// Both shaders are still attached, so the driver only marks them for deletion and frees them
	// when the program is deleted. Callers therefore have just the program to clean up.
	gl.glDeleteShader(vertex);
	gl.glDeleteShader(fragment);
	GLint ok = GL_FALSE;
	gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
	// EXPECT and not ASSERT, because an ASSERT macro needs a function returning void. The program
	// name is returned either way and the caller must delete it.
	EXPECT_EQ(ok, GL_TRUE) << "program did not link";
	return program;
}

GLint integer(GLenum name)
{
	GLint value = 0;
	glGetIntegerv(name, &value);
	return value;
}

// Makes the given unit active and leaves it so. A test that checks GL_ACTIVE_TEXTURE must do that
// before its first call here, and later glBindTexture calls land on this unit.
GLint boundOnUnit(GLint unit, GLenum binding)
{
	gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
	return integer(binding);
}

struct Viewport {
	GLint x, y, width, height;
};

Viewport viewport()
{
	// A real viewport never has a negative width or height, so a -1 left there shows that the
	// query wrote nothing.
	GLint v[4] = {-1, -1, -1, -1};
	glGetIntegerv(GL_VIEWPORT, v);
	return {v[0], v[1], v[2], v[3]};
}

// Returns null on failure after recording the reason. Callers follow with ASSERT_NE, since only
// the test body can stop the test.
std::unique_ptr<host::HostFramebuffer> makeHostFramebuffer()
{
	std::string error;
	auto host = host::HostFramebuffer::create(32, 32, &error);
	EXPECT_NE(host, nullptr) << error;
	return host;
}

// Both calls can be repeated: a second create keeps the existing name and still answers true, and
// a second delete finds 0 and leaves it at 0.
TEST_F(DrawStateTest, VertexArrayIsMadeOnceAndDeletedToZero)
{
	DrawState state;
	ASSERT_TRUE(state.createVertexArray());
	const GLuint first = state.vertexArray;
	EXPECT_NE(first, 0u);
	EXPECT_TRUE(state.createVertexArray());
	EXPECT_EQ(state.vertexArray, first);

	state.deleteVertexArray();
	EXPECT_EQ(state.vertexArray, 0u);
	state.deleteVertexArray();
	EXPECT_EQ(state.vertexArray, 0u);
}

// Works on the fields directly, with 17 as a plain number that no framebuffer stands behind. The
// placement must be forgotten because the host may have moved framebuffer and viewport since the
// last frame, while the record of bound units has to last until reset has used it.
TEST_F(DrawStateTest, BeginFrameStoresTheHostAndForgetsThePlacementButNotWhatIsBound)
{
	DrawState state;
	state.maxUnit = 6;
	state.boundTargets[6] = DrawState::kBound3D;
	state.placement.known = true;
	state.beginFrame(17u);
	EXPECT_EQ(state.hostFramebuffer, 17u);
	EXPECT_EQ(state.maxUnit, 6) << "what is bound must still be unbound by reset";
	EXPECT_EQ(state.boundTargets[6], DrawState::kBound3D);
	EXPECT_FALSE(state.placement.known);
}

// Puts textures on units 0 to 4 directly, binds a few more through DrawState, then checks after
// reset that only the second group is gone. A reset that simply cleared every unit up to the
// highest one used would fail on units 1 and 2.
TEST_F(DrawStateTest, ResetUnbindsExactlyWhatBindTextureBound)
{
	// A generated name takes its kind from the first target it is bound to, so each name here
	// stays with one target: 0 to 4 are 2D, 5 and 7 are 2D arrays, 6 is 3D.
	GLuint names[8] = {};
	glGenTextures(8, names);
	// Behind DrawState's back: 2D textures on units 0 to 4, a 2D array on unit 2, a 3D on unit 1.
	for (GLint unit = 0; unit <= 4; ++unit) {
		gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
		glBindTexture(GL_TEXTURE_2D, names[unit]);
	}
	gl.glActiveTexture(GL_TEXTURE2);
	glBindTexture(GL_TEXTURE_2D_ARRAY, names[5]);
	gl.glActiveTexture(GL_TEXTURE1);
	glBindTexture(GL_TEXTURE_3D, names[6]);

	DrawState state;
	state.bindTexture(3, names[7], GL_TEXTURE_2D_ARRAY);
	// bindTexture leaves the unit it used active, here unit 3, which differs from the unit 1 left
	// active just above.
	EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
	// Two different targets on one unit. GL keeps a binding for each target, so the record for
	// unit 0 must hold both 3D and 2D; keeping only the latest would leave the 3D texture bound
	// after reset.
	state.bindTexture(0, names[6], GL_TEXTURE_3D);
	state.bindTexture(0, names[0], GL_TEXTURE_2D);
	state.bindTexture(40, names[1], GL_TEXTURE_2D);  // beyond the units it keeps: ignored
	state.reset();

	// Read before the loop below, because boundOnUnit changes the active unit.
	EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
	// -1 means no unit is in use, since 0 is a valid unit.
	EXPECT_EQ(state.maxUnit, -1);

	struct Case {
		const char* name;
		GLint unit;
		GLenum binding;
		GLuint want;
	};
	const Case cases[] = {
		{"2D on unit 0 (bound through DrawState)", 0, GL_TEXTURE_BINDING_2D, 0},
		{"3D on unit 0 (bound through DrawState)", 0, GL_TEXTURE_BINDING_3D, 0},
		{"2D array on unit 3 (bound through DrawState)", 3, GL_TEXTURE_BINDING_2D_ARRAY, 0},
		{"2D on unit 1 (not bound through DrawState)", 1, GL_TEXTURE_BINDING_2D, names[1]},
		{"3D on unit 1 (not bound through DrawState)", 1, GL_TEXTURE_BINDING_3D, names[6]},
		{"2D array on unit 2 (not bound through DrawState)", 2, GL_TEXTURE_BINDING_2D_ARRAY, names[5]},
		{"2D on unit 3 (not bound through DrawState)", 3, GL_TEXTURE_BINDING_2D, names[3]},
		{"2D on unit 4 (not bound through DrawState)", 4, GL_TEXTURE_BINDING_2D, names[4]},
	};
	// Unit 3 is checked for two targets: its 2D array came through DrawState and must be 0, while
	// its 2D texture did not and must still be names[3].
	for (const Case& c : cases)
		EXPECT_EQ(boundOnUnit(c.unit, c.binding), static_cast<GLint>(c.want)) << c.name;

	// Deleting a texture also unbinds it in the current context, so the bindings that reset
	// rightly left on units 1 to 4 go with it.
	glDeleteTextures(8, names);
}

// Within a frame DrawState does not set again what it set, so nothing it remembers may outlive
// the frame: between frames the host may make another unit active or bind its own vertex array.
TEST_F(DrawStateTest, WhatTheHostChangesBetweenFramesIsSetAgain)
{
	// Two textures, one for each frame, so the second frame's binding cannot be mistaken for one
	// left over from the first.
	GLuint names[2] = {};
	glGenTextures(2, names);
	GLuint hostVertexArray = 0;
	gl.glGenVertexArrays(1, &hostVertexArray);
	RenderTarget target;
	ASSERT_TRUE(target.create({4, 4, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE}));
	const GLuint program = solidColorProgram();
	DrawState state;
	ASSERT_TRUE(state.createVertexArray());

	// The first frame is there to fill what DrawState remembers: the placement, active unit 0 and
	// its bound vertex array.
	state.beginFrame(0);
	state.bindTarget(target);
	gl.glUseProgram(program);
	state.bindTexture(0, names[0], GL_TEXTURE_2D);
	state.drawFullscreen();
	state.reset();

	// Unit 3 differs from the unit the next bindTexture wants. If DrawState still believed unit 0
	// was active, it would skip glActiveTexture and put names[1] on unit 3.
	gl.glActiveTexture(GL_TEXTURE3);  // the host, between frames
	gl.glBindVertexArray(hostVertexArray);

	state.beginFrame(0);
	state.bindTarget(target);
	gl.glUseProgram(program);
	state.bindTexture(0, names[1], GL_TEXTURE_2D);
	EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
	EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(names[1]));
	// If the vertex array were still thought to be bound from the first frame, this draw would run
	// with the host's one and the check below would see its name.
	state.drawFullscreen();
	EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(state.vertexArray));
	state.reset();
	// Catches a texture that landed on the unit the host had made active instead of on unit 0.
	EXPECT_EQ(boundOnUnit(3, GL_TEXTURE_BINDING_2D), 0) << "unit 3 was never bound";

	gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
	// The check above left unit 3 active.
	gl.glActiveTexture(GL_TEXTURE0);
	gl.glDeleteProgram(program);
	gl.glDeleteVertexArrays(1, &hostVertexArray);
	glDeleteTextures(2, names);
	state.deleteVertexArray();
	target.release();
}

// generateMipmaps has to bind the texture to work on it, so that binding must be recorded like one
// made by bindTexture, or reset would leave it on unit 2.
TEST_F(DrawStateTest, GenerateMipmapsFillsTheChainAndIsUndoneByReset)
{
	Texture texture;
	ASSERT_TRUE(texture.create({8, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE}));
	DrawState state;
	state.generateMipmaps(2, texture);
	EXPECT_EQ(boundOnUnit(2, GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.id));
	state.reset();
	EXPECT_EQ(boundOnUnit(2, GL_TEXTURE_BINDING_2D), 0);
	// A level that does not exist reports width 0, so 1 can only come from a filled chain: 8 x 4,
	// 4 x 2, 2 x 1, then 1 x 1 as level 3.
	GLint lastLevelWidth = 0;
	glBindTexture(GL_TEXTURE_2D, texture.id);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &lastLevelWidth);
	glBindTexture(GL_TEXTURE_2D, 0);
	EXPECT_EQ(lastLevelWidth, 1) << "8 x 4 has levels down to 1 x 1";
}

TEST_F(DrawStateTest, ResetLeavesNoProgramOrVertexArrayAndFramebufferViewportAndBlendAlone)
{
	auto host = makeHostFramebuffer();
	ASSERT_NE(host, nullptr);
	RenderTarget offscreen;
	ASSERT_TRUE(offscreen.create({16, 16, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE}));
	const GLuint program = solidColorProgram();

	DrawState state;
	ASSERT_TRUE(state.createVertexArray());
	// The host framebuffer is 32 x 32 and the offscreen target 16 x 16, so the sizes below tell
	// which of them the viewport still belongs to.
	state.beginFrame(host->framebuffer());
	gl.glUseProgram(program);
	state.bindTarget(offscreen);
	state.drawFullscreen();
	// Blending on and GL_MAX both differ from GL's defaults, so a reset that restored defaults
	// would show here.
	glEnable(GL_BLEND);
	gl.glBlendEquation(GL_MAX);

	state.reset();

	EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
	EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
	EXPECT_FALSE(state.vertexArrayBound);
	// Framebuffers, viewport and blending are the frame driver's to give back.
	EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(offscreen.framebuffer));
	const Viewport v = viewport();
	EXPECT_EQ(v.width, 16);
	EXPECT_EQ(v.height, 16);
	EXPECT_TRUE(glIsEnabled(GL_BLEND));
	EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_MAX);

	// Puts back by hand what reset leaves alone, before the framebuffer it still points at is
	// released.
	glDisable(GL_BLEND);
	gl.glBlendEquation(GL_FUNC_ADD);
	gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
	gl.glDeleteProgram(program);
	state.deleteVertexArray();
	offscreen.release();
}

// An empty target is a valid argument: it binds framebuffer 0 with a 0 x 0 viewport. A host
// placement takes its framebuffer from beginFrame and its rectangle from the arguments, which is
// why 50 x 30 is expected although the host framebuffer was made 32 x 32.
TEST_F(DrawStateTest, BindTargetAndBindHostSetFramebufferAndViewport)
{
	auto host = makeHostFramebuffer();
	ASSERT_NE(host, nullptr);
	RenderTarget live;
	ASSERT_TRUE(live.create({40, 24, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE}));
	const RenderTarget empty{};
	RenderTarget elsewhere;
	ASSERT_TRUE(elsewhere.create({4, 4, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE}));

	struct Case {
		const char* name;
		const RenderTarget* target;  // null: bindHost
		GLint hostX;
		GLint hostY;
		GLint hostWidth;
		GLint hostHeight;
		GLuint wantFramebuffer;
		GLint wantX;
		GLint wantY;
		GLint wantWidth;
		GLint wantHeight;
	};
	const Case cases[] = {
		{"empty target", &empty, 0, 0, 0, 0, 0, 0, 0, 0, 0},
		{"live target", &live, 0, 0, 0, 0, live.framebuffer, 0, 0, 40, 24},
		{"host", nullptr, 0, 0, 50, 30, host->framebuffer(), 0, 0, 50, 30},
		{"host viewport away from the origin", nullptr, 8, 6, 20, 12, host->framebuffer(), 8, 6, 20, 12},
	};
	for (const Case& c : cases) {
		// Starts each case from a framebuffer and a viewport that no case expects, so a call that
		// set nothing cannot pass by luck.
		gl.glBindFramebuffer(GL_FRAMEBUFFER, elsewhere.framebuffer);
		glViewport(1, 2, 3, 4);
		// A fresh DrawState remembers no placement from the case before, so nothing can be skipped
		// as already set.
		DrawState state;
		state.beginFrame(host->framebuffer());
		if (c.target)
			state.bindTarget(*c.target);
		else
			state.bindHost(c.hostX, c.hostY, c.hostWidth, c.hostHeight);

		EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(c.wantFramebuffer)) << c.name;
		const Viewport v = viewport();
		EXPECT_EQ(v.x, c.wantX) << c.name;
		EXPECT_EQ(v.y, c.wantY) << c.name;
		EXPECT_EQ(v.width, c.wantWidth) << c.name;
		EXPECT_EQ(v.height, c.wantHeight) << c.name;
	}
	gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
	live.release();
	elsewhere.release();
}

// Draws one solid colour and reads back each pixel, so a gap along an edge or the diagonal would
// be counted.
TEST_F(DrawStateTest, DrawFullscreenCoversTheWholeTarget)
{
	RenderTarget target;
	ASSERT_TRUE(target.create({48, 30, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE}));
	const GLuint program = solidColorProgram();
	DrawState state;
	ASSERT_TRUE(state.createVertexArray());
	state.beginFrame(0);

	state.bindTarget(target);
	gl.glUseProgram(program);
	state.drawFullscreen();
	EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(state.vertexArray));
	state.reset();

	// 48 x 30 pixels of four floats make 5760 values. -1 is not among the wanted colours, so a
	// value the readback missed counts as wrong.
	std::vector<float> rgba(static_cast<std::size_t>(48) * 30 * 4, -1.0f);
	glBindTexture(GL_TEXTURE_2D, target.color.id);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
	// These fractions are exact in binary and the target stores 32-bit floats, so comparing with
	// != needs no tolerance.
	const float want[4] = {0.25f, 0.5f, 0.75f, 1.0f};
	std::size_t wrong = 0;
	for (std::size_t i = 0; i < rgba.size(); ++i)
		wrong += rgba[i] != want[i % 4];
	EXPECT_EQ(wrong, 0u) << "first pixel: " << rgba[0] << ", " << rgba[1] << ", " << rgba[2] << ", " << rgba[3];

	gl.glDeleteProgram(program);
	state.deleteVertexArray();
	target.release();
}

}  // namespace
}  // namespace fx::gl
