#include "tools/base/SmallFile.h"

#include "tools/base/QuotedInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {
namespace {

// Closes the descriptor on every way out.
class OpenFile {
public:
	explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
	~OpenFile()
	{
		if (descriptor_ >= 0)
			close(descriptor_);
	}
	OpenFile(const OpenFile&) = delete;
	OpenFile& operator=(const OpenFile&) = delete;
	int descriptor() const { return descriptor_; }

private:
	int descriptor_;
};

std::string sizeText(std::size_t bytes)
{
	if (bytes % (std::size_t(1) << 20) == 0)
		return std::to_string(bytes >> 20) + " MiB";
	if (bytes % 1024 == 0)
		return std::to_string(bytes >> 10) + " KiB";
	return std::to_string(bytes) + " bytes";
}

const char* kindOf(mode_t mode)
{
	if (S_ISFIFO(mode))
		return "a FIFO";
	if (S_ISCHR(mode))
		return "a character device";
	if (S_ISBLK(mode))
		return "a block device";
	if (S_ISSOCK(mode))
		return "a socket";
	return "not a plain file";
}

}  // namespace

std::optional<std::string> readSmallFile(const std::string& path, std::size_t largest, std::string* error)
{
	// Control characters in the name are escaped, but the name is never cut: it is the user's own.
	const std::string name = quotedInput(path, path.size());
	// O_NONBLOCK: opening a FIFO with no writer, or some devices, would otherwise wait for ever.
	const OpenFile file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
	if (file.descriptor() < 0) {
		*error = name + ": " + (errno == EISDIR ? "is a directory" : "cannot be read: " + std::string(std::strerror(errno)));
		return std::nullopt;
	}
	struct stat status {};
	if (fstat(file.descriptor(), &status) != 0) {
		*error = name + ": cannot be read: " + std::strerror(errno);
		return std::nullopt;
	}
	if (S_ISDIR(status.st_mode)) {
		*error = name + ": is a directory";
		return std::nullopt;
	}
	if (!S_ISREG(status.st_mode)) {
		*error = name + ": is not a regular file (it is " + kindOf(status.st_mode) + ")";
		return std::nullopt;
	}
	const std::string tooLarge = name + ": is larger than " + sizeText(largest);
	if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > largest) {
		*error = tooLarge;
		return std::nullopt;
	}
	// Room for what fstat said and one byte more; a file that grew since gets up to one byte
	// past the limit, so the growth is caught rather than cut off.
	std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
	std::size_t have = 0;
	for (;;) {
		if (have == text.size()) {
			if (text.size() > largest)
				break;
			text.resize(largest + 1);
		}
		const ssize_t got = read(file.descriptor(), &text[have], text.size() - have);
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0) {
			*error = name + ": cannot be read: " + std::strerror(errno);
			return std::nullopt;
		}
		if (got == 0)
			break;
		have += static_cast<std::size_t>(got);
	}
	if (have > largest) {
		*error = tooLarge;
		return std::nullopt;
	}
	text.resize(have);
	return text;
}

}  // namespace tools
