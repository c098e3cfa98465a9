#include "tools/output/BeepTrack.h"

#include "tools/output/ClipProbe.h"

#include <cstdio>

namespace tools {

bool writeBeepTrack(const std::string& path, double seconds, std::string* error)
{
	// 8 kHz is plenty for beeps and keeps the file small; the tool resamples to its own rate.
	char source[96];
	std::snprintf(source, sizeof source, "sine=f=60:beep_factor=4:r=8000:d=%.0f", seconds);
	return runFfmpegProgram("ffmpeg", { "-v", "error", "-f", "lavfi", "-i", source, "-c:a", "flac", "-y", path },
			   "a generated track", error)
		.has_value();
}

}  // namespace tools
