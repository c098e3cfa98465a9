#include "tools/base/FileBeside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tools {

std::string folderOf(const std::string& path)
{
	const std::size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryNameBeside(const std::string& path, const std::string& extension)
{
	const std::string folder = folderOf(path);
	const std::size_t slash = path.rfind('/');
	const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
	return folder + "/." + file + ".part" + std::to_string(getpid()) + "." + extension;
}

FileBeside::FileBeside(std::string path, const std::string& extension)
	: path_(std::move(path)), partial_(temporaryNameBeside(path_, extension))
{
}

FileBeside::~FileBeside()
{
	if (!published_)
		std::remove(partial_.c_str());
}

bool FileBeside::publish(std::string* error)
{
	if (std::rename(partial_.c_str(), path_.c_str()) != 0) {
		*error = "cannot write " + path_ + ": " + std::strerror(errno);
		return false;
	}
	published_ = true;
	return true;
}

}  // namespace tools
