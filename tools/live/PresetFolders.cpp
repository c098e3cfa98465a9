/*
 * Turns a preset's name into the path of an existing file. Folders are tried in the order given,
 * and the plain name before the one with .json added; the folders that held neither are gathered
 * for the error.
 */
#include "tools/live/PresetFolders.h"

#include "tools/base/QuotedInput.h"

#include <unistd.h>

namespace tools::live {

std::optional<std::string> presetInFolders(const std::vector<std::string>& folders, const std::string& name,
	std::string* error)
{
	const std::string json = ".json";
	// The strict size test means a name of just ".json" does not count as having the ending.
	const bool endsJson = name.size() > json.size() && name.compare(name.size() - json.size(), json.size(), json) == 0;
	std::string looked;
	for (const std::string& folder : folders) {
		for (const std::string& file : { name, endsJson ? std::string() : name + json }) {
			if (file.empty())
				continue;
			const std::string path = folder + "/" + file;
			if (access(path.c_str(), F_OK) == 0)
				return path;
		}
		looked += (looked.empty() ? "" : ", ") + folder;
	}
	*error = "no preset named '" + quotedInput(name) + "' in " + (looked.empty() ? "any folder (give --preset-dir)" : looked);
	return std::nullopt;
}

}  // namespace tools::live
