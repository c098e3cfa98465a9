#pragma once
// Presets asked for by name over OSC are looked for only in the folders the view was given, so
// a sender can load a look but cannot make the view open any other file its user could read.

#include <optional>
#include <string>
#include <vector>

namespace tools::live {

// The first of FOLDER/NAME and FOLDER/NAME.json that exists, folder by folder. Which one
// exists only chooses the file: the reader opens it first and checks what it opened. None with
// "no preset named 'NAME' in A, B".
std::optional<std::string> presetInFolders(const std::vector<std::string>& folders, const std::string& name,
	std::string* error);

}  // namespace tools::live
