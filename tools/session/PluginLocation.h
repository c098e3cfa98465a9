#pragma once
// Where the tool looks for the plugin when no --plugin is given: beside its own executable, so
// an installed or unpacked tree works wherever it is moved, and a build tree works as built.

#include <string>
#include <vector>

namespace tools {

// The places looked at, in order: <prefix>/lib/emberlich/Emberlich.so for <prefix>/bin/emberlich,
// then the build tree's Emberlich.so one folder above the tool.
std::vector<std::string> pluginSearchPlaces();

// The first of those places that holds a file, or empty when none does.
std::string defaultPluginPath();

// <prefix>/share/emberlich/presets for <prefix>/bin/emberlich, where the presets are installed;
// empty when /proc/self/exe cannot be read.
std::string installedPresetsFolder();

// "no plugin found (looked for A, B); give --plugin PATH"
std::string noPluginFoundMessage();

}  // namespace tools
