/*
 * Sorts an output name into one PNG, a PNG sequence or a video, and names a sequence's files.
 * classifyOutput must come before sequenceFileName, which uses the path itself as a printf format
 * and relies on the checks made here. checkFolderWritable stands apart and tests the folder on
 * disk.
 */
#include "tools/output/OutputPath.h"

#include "tools/base/FileBeside.h"
#include "tools/output/Containers.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {
namespace {

// The count of '%' conversions; false when one of them is not %d, %Nd or %0Nd.
bool countFrameNumbers(const std::string& path, int* count)
{
	*count = 0;
	for (std::size_t at = 0; at < path.size(); ++at) {
		if (path[at] != '%')
			continue;
		std::size_t end = at + 1;
		while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end])))
			++end;
		// At most three digits may stand between '%' and 'd': %04d and %123d pass, %1234d does
		// not. "%%" is refused as well, so every '%' in an accepted name belongs to a frame
		// number.
		if (end >= path.size() || path[end] != 'd' || end - at > 4)
			return false;
		++*count;
		at = end;
	}
	return true;
}

}  // namespace

std::string lowerExtension(const std::string& path)
{
	const std::size_t slash = path.rfind('/');
	const std::size_t dot = path.rfind('.');
	// A dot before the last slash belongs to a folder, so "a.b/c" has no extension.
	if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
		return "";
	std::string extension = path.substr(dot + 1);
	for (char& c : extension)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return extension;
}

std::optional<OutputPath> classifyOutput(const std::string& path, std::string* error)
{
	OutputPath output;
	output.path = path;
	output.extension = lowerExtension(path);
	output.folder = folderOf(path);
	if (path.empty() || path.back() == '/') {
		*error = "output '" + path + "' names no file";
		return std::nullopt;
	}

	int frameNumbers = 0;
	// The count covers the whole path, so a number in a folder's name would pass as the one
	// allowed; the last test refuses it.
	if (!countFrameNumbers(path, &frameNumbers) || frameNumbers > 1 || folderOf(path).find('%') != std::string::npos) {
		*error = "output '" + path + "': a sequence needs exactly one frame number such as %04d in the file name";
		return std::nullopt;
	}
	if (output.extension == "png") {
		output.kind = frameNumbers == 1 ? OutputKind::Sequence : OutputKind::Png;
		return output;
	}
	// A video name with a frame number is not accepted here and falls through to the error below.
	if (containerFor(output.extension) && frameNumbers == 0) {
		output.kind = OutputKind::Video;
		return output;
	}
	*error = "output '" + path + "': use a .png name, a numbered .png sequence (e.g. frames/fire_%04d.png) "
		"or a video ending in " + videoExtensionsText();
	return std::nullopt;
}

bool checkFolderWritable(const std::string& folder, std::string* error)
{
	struct stat info {};
	if (stat(folder.c_str(), &info) != 0) {
		*error = "output folder '" + folder + "' does not exist";
		return false;
	}
	if (!S_ISDIR(info.st_mode)) {
		*error = "output folder '" + folder + "' is not a folder";
		return false;
	}
	const std::string probe = temporaryNameBeside(folder + "/write-check", "tmp");
	// O_EXCL makes the call fail if the name already exists, so the file unlinked below is one
	// created here.
	const int file = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
	if (file < 0) {
		*error = "cannot write into output folder '" + folder + "': " + std::strerror(errno);
		return false;
	}
	close(file);
	unlink(probe.c_str());
	return true;
}

std::string sequenceFileName(const OutputPath& output, int number)
{
	// The pattern was checked to hold one integer conversion and nothing else.
	const int length = std::snprintf(nullptr, 0, output.path.c_str(), number);
	std::string name(static_cast<std::size_t>(length) + 1, '\0');
	std::snprintf(&name[0], name.size(), output.path.c_str(), number);
	name.pop_back();
	return name;
}

}  // namespace tools
