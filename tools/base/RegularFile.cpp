/*
 * Opens the name, asks fstat about the descriptor and closes it again; the caller gets only the
 * answer.
 */
#include "tools/base/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

bool isRegularFile(const std::string& path, const std::string& what, std::string* error)
{
	// Opening for reading also turns away a file this user may not read.
	const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (file < 0) {
		*error = path + ": " + std::strerror(errno);
		return false;
	}
	struct stat info {};
	const bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
	close(file);
	if (!regular)
		*error = path + ": not a regular file (a FIFO, folder or device is no " + what + ")";
	return regular;
}

}  // namespace tools
