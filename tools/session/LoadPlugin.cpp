#include "tools/session/LoadPlugin.h"

#include "tools/base/RegularFile.h"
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
	if (!isRegularFile(path, "plugin", error))
		return nullptr;
	std::unique_ptr<host::PluginModule> module = host::PluginModule::open(path, error);
	if (module && module->setLogCallback())
		module->setLogCallback()(printPluginLog);
	return module;
}

}  // namespace tools
