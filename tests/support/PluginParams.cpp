/*
 * Opens the default plugin once per test process and answers lookups by exact name from that
 * session's parameter table.
 */
#include "PluginParams.h"

#include "tools/session/PluginLocation.h"
#include "tools/session/PluginSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

const std::vector<host::ParamDesc>& pluginParams()
{
	// Runs on the first call only. After a failed opening later calls get the empty table, where
	// paramNumber finds no name.
	static const std::unique_ptr<tools::PluginSession> session = [] {
		std::string error;
		std::unique_ptr<tools::PluginSession> opened = tools::PluginSession::open(tools::defaultPluginPath(), &error);
		EXPECT_NE(opened, nullptr) << error;
		return opened;
	}();
	static const std::vector<host::ParamDesc> none;
	return session ? session->params() : none;
}

FFUInt32 paramNumber(const std::string& name)
{
	for (const host::ParamDesc& desc : pluginParams()) {
		if (desc.name == name)
			return desc.index;
	}
	ADD_FAILURE() << "the plugin has no parameter named \"" << name << "\"";
	return ~FFUInt32{0};
}
