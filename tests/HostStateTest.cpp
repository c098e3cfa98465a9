// The real plugin binary leaves the host's GL state as it found it: after instantiation,
// after every frame and after deinstantiation, with no GL error along the way.

#include "HostStateCheck.h"

#include "host/HostFramebuffer.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"

#include <gtest/gtest.h>

namespace {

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
	ASSERT_EQ(joined(hostStateViolations(want, *context)), "") << "before the plugin ran";

	FFInstanceID instance = plug.instantiate(FFGLViewportStruct{0, 0, 64, 36});
	ASSERT_NE(instance, nullptr);
	EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << "after instantiation";

	for (int frame = 0; frame < 3; ++frame) {
		ASSERT_TRUE(plug.processFrame(instance, target->framebuffer()));
		EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << "after frame " << frame;
	}

	EXPECT_TRUE(plug.deinstantiate(instance));
	EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << "after deinstantiation";
}

}  // namespace
