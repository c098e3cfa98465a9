#include "tools/session/InstalledPresets.h"

#include "tools/base/QuotedInput.h"
#include "tools/session/PluginLocation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr char kJson[] = ".json";
// A listing in a message stops here; a folder of thousands is not the terminal's business.
constexpr std::size_t kMostNamesListed = 40;

bool exists(const std::string& path)
{
	std::error_code error;
	return fs::exists(fs::symlink_status(path, error));
}

bool endsWithJson(const std::string& name)
{
	const std::size_t length = sizeof kJson - 1;
	return name.size() > length && name.compare(name.size() - length, length, kJson) == 0;
}

std::string namesText(const std::vector<std::string>& names)
{
	std::string text;
	for (std::size_t at = 0; at < names.size() && at < kMostNamesListed; ++at)
		text += (at == 0 ? "" : ", ") + names[at];
	if (names.size() > kMostNamesListed)
		text += " and " + std::to_string(names.size() - kMostNamesListed) + " more";
	return text;
}

}  // namespace

std::vector<std::string> presetNamesIn(const std::string& folder)
{
	std::vector<std::string> names;
	std::error_code error;
	for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
		const std::string name = entry->path().filename().string();
		if (endsWithJson(name) && name.front() != '.')
			names.push_back(name.substr(0, name.size() - (sizeof kJson - 1)));
	}
	std::sort(names.begin(), names.end());
	return names;
}

std::optional<std::string> presetFileNamed(const std::string& text, const std::string& folder, std::string* error)
{
	if (text.empty() || exists(text))
		return text;
	// A path is the user's own file, never one of ours by another name.
	const bool bareName = text.find('/') == std::string::npos && text != "." && text != "..";
	if (bareName && !folder.empty()) {
		for (const std::string& file : { text, endsWithJson(text) ? std::string() : text + kJson }) {
			if (!file.empty() && exists(folder + "/" + file))
				return folder + "/" + file;
		}
	}
	// A path or a file's name is a file that is missing, which its reader says in its own words.
	if (!bareName || endsWithJson(text))
		return text;
	*error = "no file '" + quotedInput(text) + "'";
	const std::vector<std::string> names = folder.empty() ? std::vector<std::string>() : presetNamesIn(folder);
	if (names.empty())
		*error += " and no installed presets (looked in " + (folder.empty() ? std::string("no folder") : folder) + ")";
	else
		*error += ", nor a preset of that name; the installed presets are " + namesText(names);
	return std::nullopt;
}

std::optional<std::string> presetFileNamed(const std::string& text, std::string* error)
{
	return presetFileNamed(text, installedPresetsFolder(), error);
}

}  // namespace tools
