#pragma once
// Opening the plugin for a command, with its log text routed to stderr.

#include "host/PluginModule.h"

#include <memory>
#include <string>

namespace tools {

// Null with the loader's message in `error`.
std::unique_ptr<host::PluginModule> openPlugin(const std::string& path, std::string* error);

}  // namespace tools
