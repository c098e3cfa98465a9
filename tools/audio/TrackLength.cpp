/*
 * Rules out paths that cannot be examined or are not regular files, each with its own message,
 * before the prober is asked for the stated length.
 */
#include "tools/audio/TrackLength.h"

#include "tools/output/TrackDecoder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tools::audio {

std::optional<double> probeTrackSeconds(const std::string& path, std::string* error)
{
	struct stat info {};
	if (stat(path.c_str(), &info) != 0)
		return *error = "cannot read audio file " + path + ": " + std::strerror(errno), std::nullopt;
	if (!S_ISREG(info.st_mode))
		return *error = "audio file " + path + " is not a file", std::nullopt;
	return probeTrackStatedSeconds(path, error);
}

}  // namespace tools::audio
