/*
 * Compares two names by device and inode, and by resolved name when either cannot be examined.
 * resolvedPath tries the whole path, then its folder, then the path as written, so a file about to
 * be created still has a name to compare.
 */
#include "tools/base/SameFile.h"

#include "tools/base/FileBeside.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {
namespace {

// realpath(3), or none when `path` does not lead to anything.
bool realName(const std::string& path, std::string* resolved)
{
	// Given a null buffer, realpath allocates the result, which is ours to free.
	char* real = realpath(path.c_str(), nullptr);
	if (!real)
		return false;
	*resolved = real;
	std::free(real);
	return true;
}

std::string baseName(const std::string& path)
{
	const std::size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absoluteAsWritten(const std::string& path)
{
	if (!path.empty() && path.front() == '/')
		return path;
	std::string here;
	return (realName(".", &here) ? here : std::string(".")) + "/" + path;
}

}  // namespace

std::string resolvedPath(const std::string& path)
{
	std::string resolved;
	if (realName(path, &resolved))
		return resolved;
	std::string folder;
	if (!realName(folderOf(path), &folder))
		return absoluteAsWritten(path);
	// The root is the one folder that already ends in a slash; dropping it avoids "//name".
	return (folder == "/" ? "" : folder) + "/" + baseName(path);
}

bool sameFile(const std::string& a, const std::string& b)
{
	struct stat first {};
	struct stat second {};
	// stat follows links, so a link matches its target.
	if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
		return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
	return resolvedPath(a) == resolvedPath(b);
}

}  // namespace tools
