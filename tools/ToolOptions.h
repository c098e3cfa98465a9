#pragma once
// Command-line pieces every command shares.

#include <string>
#include <vector>

namespace tools {

// Removes "NAME VALUE" from args and stores VALUE; leaves `value` alone when NAME is absent.
// False with an error when NAME is the last argument.
bool takeOption(std::vector<std::string>* args, const std::string& name, std::string* value, std::string* error);

// The Emberlich.so this tool was built beside.
std::string defaultPluginPath();

}  // namespace tools
