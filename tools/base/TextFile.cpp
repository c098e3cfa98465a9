/*
 * Writes text into a FileBeside's hidden file; writeTextFile then publishes it, while
 * writeTextBeside leaves that to its caller.
 */
#include "tools/base/TextFile.h"

#include "tools/base/FileBeside.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tools {

bool writeTextBeside(const FileBeside& file, const std::string& text, std::string* error)
{
	const int out = open(file.partial().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
	if (out < 0) {
		*error = cannotWrite(file.path(), errno);
		return false;
	}
	const char* bytes = text.data();
	std::size_t left = text.size();
	// write may take only part of the text, so the pointer and the count move on by what it took.
	while (left > 0) {
		const ssize_t written = write(out, bytes, left);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0) {
			// A write that takes nothing without an error is a full disk by another name.
			*error = cannotWrite(file.path(), written < 0 ? errno : ENOSPC);
			close(out);
			return false;
		}
		bytes += written;
		left -= static_cast<std::size_t>(written);
	}
	// Some file systems report a failed write only at close, so its result counts too.
	if (close(out) != 0) {
		*error = cannotWrite(file.path(), errno);
		return false;
	}
	return true;
}

bool writeTextFile(const std::string& path, const std::string& text, std::string* error)
{
	// If either step fails, the destructor of `beside` removes the hidden file.
	FileBeside beside(path, "txt");
	return writeTextBeside(beside, text, error) && beside.publish(error);
}

}  // namespace tools
