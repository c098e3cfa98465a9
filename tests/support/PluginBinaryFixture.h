#pragma once
// What every test of the plugin binary starts from: a headless GL context with debug output,
// the built module loaded, and its plugMain behind typed calls. Members go in reverse: the
// host's calls, then the module, then the context.

#include "host/EglContext.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The number of the parameter named `name` in the plugin's own table, so a test says which
// parameter it means; fails the test and answers an impossible number when there is none.
inline FFUInt32 paramNumberIn(const host::PluginHost& plug, const std::string& name)
{
	std::string error;
	const std::optional<std::vector<host::ParamDesc>> params = plug.describeParameters(&error);
	EXPECT_TRUE(params.has_value()) << error;
	for (const host::ParamDesc& desc : params.value_or(std::vector<host::ParamDesc>{})) {
		if (desc.name == name)
			return desc.index;
	}
	ADD_FAILURE() << "the plugin has no parameter named \"" << name << "\"";
	return ~FFUInt32{0};
}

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

	// The number of the parameter named `name` in the plugin's own table (see below).
	FFUInt32 paramNumber(const std::string& name) const { return paramNumberIn(*plug, name); }

	std::unique_ptr<host::EglContext> context;
	std::unique_ptr<host::PluginModule> module;
	std::unique_ptr<host::PluginHost> plug;
};
