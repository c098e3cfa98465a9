#pragma once
// --preset takes a file or the name of a preset installed with the tool, so a look can be asked
// for as `--preset blue-spectral-head` from any folder.

#include <optional>
#include <string>
#include <vector>

namespace tools {

// The presets in `folder` by name, each file NAME.json as NAME, sorted; empty when it holds none.
std::vector<std::string> presetNamesIn(const std::string& folder);

// `text` when a file by that name exists (its reader judges what it is); otherwise, for a bare
// name, FOLDER/NAME or FOLDER/NAME.json in `folder`. When none exists: `text` again if it is a
// path or ends in .json (its reader says it is missing), or none with an error that lists the
// presets in `folder`.
std::optional<std::string> presetFileNamed(const std::string& text, const std::string& folder, std::string* error);

// presetFileNamed in the installed presets' folder (installedPresetsFolder).
std::optional<std::string> presetFileNamed(const std::string& text, std::string* error);

}  // namespace tools
