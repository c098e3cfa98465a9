#include "host/EglContext.h"
#include "host/HostFramebuffer.h"
#include "host/HostGl.h"
#include "host/PluginModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::unique_ptr<host::EglContext> makeContext(bool debug)
{
	host::EglContextOptions options;
	options.debug = debug;
	std::string error;
	std::unique_ptr<host::EglContext> context = host::EglContext::create(options, &error);
	EXPECT_NE(context, nullptr) << error;
	return context;
}

TEST(EglContext, GivesWindowlessCoreProfileOf41OrLater)
{
	const auto context = makeContext(false);
	ASSERT_NE(context, nullptr);

	const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	ASSERT_NE(version, nullptr);
	int major = 0;
	int minor = 0;
	ASSERT_EQ(std::sscanf(version, "%d.%d", &major, &minor), 2) << version;
	EXPECT_GE(major * 10 + minor, 41) << version;

	GLint profile = 0;
	glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
	EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT) << "profile mask " << profile;
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	EXPECT_TRUE(context->makeCurrent());
}

TEST(HostFramebuffer, ReadsBackTheColourItWasClearedTo)
{
	const auto context = makeContext(true);
	ASSERT_NE(context, nullptr);
	std::string error;
	const auto target = host::HostFramebuffer::create(5, 3, &error);
	ASSERT_NE(target, nullptr) << error;

	// Odd width: a row of 20 bytes must come back without padding.
	target->bind();
	glClearColor(1.0f, 0.5f, 0.0f, 0.25f);
	glClear(GL_COLOR_BUFFER_BIT);
	const std::vector<std::uint8_t> pixels = target->readPixels();

	ASSERT_EQ(pixels.size(), 5u * 3u * 4u);
	const std::uint8_t want[4] = { 255, 128, 0, 64 };
	for (std::size_t at = 0; at < pixels.size(); ++at)
		ASSERT_NEAR(pixels[at], want[at % 4], 1) << "byte " << at;
	EXPECT_TRUE(context->errors().empty()) << context->errors().front();
	target->release();
	EXPECT_EQ(target->framebuffer(), 0u);
}

TEST(EglContext, DebugContextRecordsGlErrorsUntilCleared)
{
	const auto context = makeContext(true);
	ASSERT_NE(context, nullptr);
	ASSERT_TRUE(context->errors().empty());

	glBindTexture(GL_RGBA, 0);  // not a texture target
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
	ASSERT_FALSE(context->errors().empty());
	EXPECT_NE(context->errors().front().find("glBindTexture"), std::string::npos) << context->errors().front();

	context->clearErrors();
	EXPECT_TRUE(context->errors().empty());
}

TEST(PluginModule, MissingFileFailsWithTheLoadersMessage)
{
	const std::string path = "/nonexistent/Emberlich-missing.so";
	std::string error;
	EXPECT_EQ(host::PluginModule::open(path, &error), nullptr);
	EXPECT_NE(error.find(path), std::string::npos) << error;
	EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(PluginModule, BuiltPluginExportsBothEntryPoints)
{
	std::string error;
	const auto module = host::PluginModule::open(EMBERLICH_PLUGIN_PATH, &error);
	ASSERT_NE(module, nullptr) << error;
	EXPECT_NE(module->plugMain(), nullptr);
	EXPECT_NE(module->setLogCallback(), nullptr);
	EXPECT_EQ(module->path(), EMBERLICH_PLUGIN_PATH);
}

}  // namespace
