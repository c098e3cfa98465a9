#include "tools/session/PluginLocation.h"

#include <filesystem>
#include <system_error>

namespace tools {
namespace {

namespace fs = std::filesystem;

// The folder of the running executable, read from the kernel rather than argv[0], which may be
// a bare name found on PATH or a relative path from another working folder.
fs::path executableFolder()
{
	std::error_code error;
	const fs::path self = fs::read_symlink("/proc/self/exe", error);
	return error ? fs::path() : self.parent_path();
}

}  // namespace

std::vector<std::string> pluginSearchPlaces()
{
	const fs::path folder = executableFolder();
	if (folder.empty())
		return {};
	const fs::path prefix = folder.parent_path();
	return {
		(prefix / "lib" / "emberlich" / "Emberlich.so").string(),
		(prefix / "Emberlich.so").string(),
	};
}

std::string installedPresetsFolder()
{
	const fs::path folder = executableFolder();
	return folder.empty() ? std::string() : (folder.parent_path() / "share" / "emberlich" / "presets").string();
}

std::string defaultPluginPath()
{
	for (const std::string& place : pluginSearchPlaces()) {
		std::error_code error;
		if (fs::is_regular_file(place, error))
			return place;
	}
	return {};
}

std::string noPluginFoundMessage()
{
	std::string places;
	for (const std::string& place : pluginSearchPlaces())
		places += (places.empty() ? "" : ", ") + place;
	if (places.empty())
		places = "nowhere: /proc/self/exe cannot be read";
	return "no plugin found (looked for " + places + "); give --plugin PATH";
}

}  // namespace tools
