#pragma once
// What every test of the plugin binary starts from: a headless GL context with debug output,
// the built module loaded, and its plugMain behind typed calls. Members go in reverse: the
// host's calls, then the module, then the context.

#include "host/EglContext.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class PluginBinaryFixture : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string error;
		host::EglContextOptions options;
		options.debug = true;
		context = host::EglContext::create(options, &error);
		ASSERT_NE(context, nullptr) << error;
		module = host::PluginModule::open(EMBERLICH_PLUGIN_PATH, &error);
		ASSERT_NE(module, nullptr) << error;
		plug = std::make_unique<host::PluginHost>(module->plugMain());
	}

	std::unique_ptr<host::EglContext> context;
	std::unique_ptr<host::PluginModule> module;
	std::unique_ptr<host::PluginHost> plug;
};
