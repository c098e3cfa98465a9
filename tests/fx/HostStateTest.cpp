// The real plugin binary leaves the host's GL state as it found it: after instantiation,
// after every frame and after deinstantiation, with no GL error along the way; and a host that
// blends in its own way, or reads from another framebuffer than it draws into, gets exactly
// that back.

#include "HostStateCheck.h"

#include "host/HostFramebuffer.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives an empty string for an empty list, so comparing with "" means no problems, and a failure
// prints each problem on its own line.
std::string joined(const std::vector<std::string>& lines)
{
	std::string text;
	for (const std::string& line : lines)
		text += "\n  " + line;
	return text;
}

TEST(HostState, UnchangedByInstantiationFramesAndDeinstantiation)
{
	std::string error;
	host::EglContextOptions options;
	options.debug = true;
	// Locals are destroyed in reverse order, so the context declared first outlives the
	// framebuffer, the plugin host and the module, whose cleanup may still need it.
	auto context = host::EglContext::create(options, &error);
	ASSERT_NE(context, nullptr) << error;
	auto module = host::PluginModule::open(EMBERLICH_PLUGIN_PATH, &error);
	ASSERT_NE(module, nullptr) << error;
	host::PluginHost plug(module->plugMain());

	auto target = host::HostFramebuffer::create(64, 36, &error);
	ASSERT_NE(target, nullptr) << error;
	target->bind();
	// A host viewport that is not the plugin's own, so a plugin that only sets its size is caught.
	glViewport(2, 3, 60, 30);
	const HostState want{target->framebuffer(), {2, 3, 60, 30}};
	// Checks the starting point itself, so that any violation reported later was caused by a
	// plugin call and not by this setup.
	ASSERT_EQ(joined(hostStateViolations(want, *context)), "") << "before the plugin ran";

	FFInstanceID instance = plug.instantiate(FFGLViewportStruct{0, 0, 64, 36});
	ASSERT_NE(instance, nullptr);
	EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << "after instantiation";

	// More than one frame is needed because the first also creates resources, while later ones
	// take the steady path; each could disturb different state.
	for (int frame = 0; frame < 3; ++frame) {
		ASSERT_TRUE(plug.processFrame(instance, target->framebuffer()));
		EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << "after frame " << frame;
	}

	EXPECT_TRUE(plug.deinstantiate(instance));
	EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << "after deinstantiation";
}

// The host state a frame touches beyond the neutral one the check above expects.
struct HostSetting {
	bool blend;
	GLint equation[2];  // colour, alpha
	GLint factors[4];   // source colour, destination colour, source alpha, destination alpha
	bool otherReadFramebuffer;
};

// Sets the equations and factors even with blending off, because GL stores them independently of
// the switch and a plugin could change them unnoticed. The fields are GLint to match what
// glGetIntegerv returns, hence the casts here.
void apply(const HostSetting& setting)
{
	if (setting.blend)
		glEnable(GL_BLEND);
	else
		glDisable(GL_BLEND);
	glBlendEquationSeparate(static_cast<GLenum>(setting.equation[0]), static_cast<GLenum>(setting.equation[1]));
	glBlendFuncSeparate(static_cast<GLenum>(setting.factors[0]), static_cast<GLenum>(setting.factors[1]),
		static_cast<GLenum>(setting.factors[2]), static_cast<GLenum>(setting.factors[3]));
}

// Reads everything back from GL and collects all mismatches instead of stopping at the first, so
// one failing frame shows the whole extent of the damage.
std::vector<std::string> differences(const HostSetting& want, GLuint drawFramebuffer, GLuint readFramebuffer)
{
	std::vector<std::string> problems;
	auto expectInt = [&](GLenum name, GLint expected, const char* what) {
		// Starts at a value no expected setting has, so a query that writes nothing is reported as
		// a difference.
		GLint value = -12345;
		glGetIntegerv(name, &value);
		if (value != expected)
			problems.push_back(std::string(what) + " is " + std::to_string(value) + ", want " + std::to_string(expected));
	};
	if (glIsEnabled(GL_BLEND) != (want.blend ? GL_TRUE : GL_FALSE))
		problems.push_back(want.blend ? "blending was turned off" : "blending was turned on");
	expectInt(GL_BLEND_EQUATION_RGB, want.equation[0], "blend equation (colour)");
	expectInt(GL_BLEND_EQUATION_ALPHA, want.equation[1], "blend equation (alpha)");
	expectInt(GL_BLEND_SRC_RGB, want.factors[0], "blend source (colour)");
	expectInt(GL_BLEND_DST_RGB, want.factors[1], "blend destination (colour)");
	expectInt(GL_BLEND_SRC_ALPHA, want.factors[2], "blend source (alpha)");
	expectInt(GL_BLEND_DST_ALPHA, want.factors[3], "blend destination (alpha)");
	// Draw and read bindings are separate state in GL, and binding GL_FRAMEBUFFER sets both at
	// once. A plugin that restores them that way would lose a host's different read framebuffer,
	// which only the second query reveals.
	expectInt(GL_DRAW_FRAMEBUFFER_BINDING, static_cast<GLint>(drawFramebuffer), "draw framebuffer");
	expectInt(GL_READ_FRAMEBUFFER_BINDING, static_cast<GLint>(readFramebuffer), "read framebuffer");
	GLint viewport[4] = {-1, -1, -1, -1};
	glGetIntegerv(GL_VIEWPORT, viewport);
	// These numbers must stay equal to the glViewport call in the test below, as the viewport is
	// not part of HostSetting.
	if (viewport[0] != 2 || viewport[1] != 3 || viewport[2] != 60 || viewport[3] != 30)
		problems.push_back("viewport moved");
	return problems;
}

TEST(HostState, BlendingAndFramebuffersOfTheHostsOwnComeBackAsTheHostSetThem)
{
	struct Case {
		const char* name;
		HostSetting setting;
	};
	// In the first two cases the colour and alpha equations differ and so do all four factors, so
	// a restore that mixes up two of them, or copies colour to alpha, is caught. The third keeps
	// GL's default blending so that only the read binding is unusual.
	const Case cases[] = {
		{"blending on, max and reverse subtract, separate factors",
			{true, {GL_MAX, GL_FUNC_REVERSE_SUBTRACT}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_DST_ALPHA},
				false}},
		{"blending off, with an equation and factors of its own",
			{false, {GL_FUNC_SUBTRACT, GL_MIN}, {GL_DST_COLOR, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_SRC_COLOR}, false}},
		{"reading from another framebuffer than the one drawn into",
			{false, {GL_FUNC_ADD, GL_FUNC_ADD}, {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO}, true}},
	};

	std::string error;
	host::EglContextOptions options;
	options.debug = true;
	auto context = host::EglContext::create(options, &error);
	ASSERT_NE(context, nullptr) << error;
	auto module = host::PluginModule::open(EMBERLICH_PLUGIN_PATH, &error);
	ASSERT_NE(module, nullptr) << error;
	host::PluginHost plug(module->plugMain());
	auto target = host::HostFramebuffer::create(64, 36, &error);
	ASSERT_NE(target, nullptr) << error;
	// Serves only as a second framebuffer name to read from; its size does not matter to the
	// checks.
	auto other = host::HostFramebuffer::create(8, 8, &error);
	ASSERT_NE(other, nullptr) << error;
	FFInstanceID instance = plug.instantiate(FFGLViewportStruct{0, 0, 64, 36});
	ASSERT_NE(instance, nullptr);

	for (const Case& c : cases) {
		target->bind();
		const GLuint read = c.setting.otherReadFramebuffer ? other->framebuffer() : target->framebuffer();
		// Comes after target->bind() so that this call has the last word on the read binding,
		// while drawing stays on the target.
		glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
		glViewport(2, 3, 60, 30);
		apply(c.setting);
		// The instance's first frame also makes the flame buffer; every later one is a steady frame.
		for (int frame = 0; frame < 2; ++frame) {
			// The setting is not applied again between the two frames, so the second one starts
			// from whatever the first gave back.
			ASSERT_TRUE(plug.processFrame(instance, target->framebuffer())) << c.name;
			EXPECT_EQ(joined(differences(c.setting, target->framebuffer(), read)), "") << c.name << ", frame " << frame;
		}
		EXPECT_EQ(joined(context->errors()), "") << c.name;
		// Empties the list so that an error raised in one case is not blamed on the next.
		context->clearErrors();
	}

	// Returns to GL's default blending and to the target, since the last case left another
	// framebuffer bound for reading, before the instance is freed.
	glDisable(GL_BLEND);
	glBlendEquation(GL_FUNC_ADD);
	glBlendFunc(GL_ONE, GL_ZERO);
	target->bind();
	EXPECT_TRUE(plug.deinstantiate(instance));
}

}  // namespace
