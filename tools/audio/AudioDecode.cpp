#include "tools/audio/AudioDecode.h"

#include "tools/output/TrackDecoder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tools::audio {

bool decodeAudio(const std::string& path, const SampleSink& sink, std::string* error, int channels)
{
	struct stat info {};
	if (stat(path.c_str(), &info) != 0)
		return *error = "cannot read audio file " + path + ": " + std::strerror(errno), false;
	if (!S_ISREG(info.st_mode))
		return *error = "audio file " + path + " is not a file", false;
	return decodeTrackSamples(path, kAnalysisSampleRate, channels, sink, error);
}

}  // namespace tools::audio
