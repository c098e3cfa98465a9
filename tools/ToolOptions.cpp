#include "tools/ToolOptions.h"

namespace tools {

bool takeOption(std::vector<std::string>* args, const std::string& name, std::string* value, std::string* error)
{
	for (auto at = args->begin(); at != args->end(); ++at) {
		if (*at != name)
			continue;
		if (at + 1 == args->end()) {
			*error = name + " needs a value";
			return false;
		}
		*value = *(at + 1);
		args->erase(at, at + 2);
		return true;
	}
	return true;
}

std::string defaultPluginPath()
{
	return EMBERLICH_PLUGIN_PATH;
}

}  // namespace tools
