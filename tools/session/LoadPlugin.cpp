#include "tools/session/LoadPlugin.h"

#include "tools/session/PluginLocation.h"

#include <cstdio>

namespace tools {
namespace {

void printPluginLog(const char* text)
{
	std::fprintf(stderr, "plugin: %s\n", text ? text : "");
}

}  // namespace

std::unique_ptr<host::PluginModule> openPlugin(const std::string& path, std::string* error)
{
	// An empty path is what the default search gives when it found nothing.
	if (path.empty()) {
		*error = noPluginFoundMessage();
		return nullptr;
	}
	std::unique_ptr<host::PluginModule> module = host::PluginModule::open(path, error);
	if (module && module->setLogCallback())
		module->setLogCallback()(printPluginLog);
	return module;
}

std::unique_ptr<host::PluginModule> loadPlugin(const std::string& path)
{
	std::string error;
	std::unique_ptr<host::PluginModule> module = openPlugin(path, &error);
	if (!module && path.empty())
		std::fprintf(stderr, "emberlich: %s\n", error.c_str());
	else if (!module)
		std::fprintf(stderr, "emberlich: cannot load plugin %s: %s\n", path.c_str(), error.c_str());
	return module;
}

}  // namespace tools
