// What the plugin tells the person at the host when it cannot run: one line through the host's
// log callback, on a real driver that reports an OpenGL version below 4.1.

#include "host/EglContext.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gLogLines;

void recordLogLine(const char* text)
{
	gLogLines.emplace_back(text ? text : "");
}

// Run with MESA_GL_VERSION_OVERRIDE=3.3: Mesa's context then says it is OpenGL 3.3, as an old
// driver's would, while every entry point still resolves.
TEST(HostLog, ContextBelowGl41IsRefusedWithOneLineNamingBothVersions)
{
	std::string error;
	host::EglContextOptions options;
	options.majorVersion = 3;
	options.minorVersion = 3;
	const auto context = host::EglContext::create(options, &error);
	ASSERT_NE(context, nullptr) << error;
	const auto module = host::PluginModule::open(EMBERLICH_PLUGIN_PATH, &error);
	ASSERT_NE(module, nullptr) << error;
	module->setLogCallback()(recordLogLine);
	const host::PluginHost plug(module->plugMain());
	ASSERT_TRUE(plug.initialise());

	const FFGLViewportStruct viewport{0, 0, 64, 36};
	EXPECT_EQ(plug.instantiate(viewport), nullptr);
	EXPECT_EQ(plug.instantiate(viewport), nullptr);
	plug.deinitialise();

	ASSERT_EQ(gLogLines.size(), 1u) << "one line however often the host retries";
	EXPECT_NE(gLogLines[0].find("needs OpenGL 4.1"), std::string::npos) << gLogLines[0];
	EXPECT_NE(gLogLines[0].find("is OpenGL 3.3"), std::string::npos) << gLogLines[0];
}

}  // namespace
