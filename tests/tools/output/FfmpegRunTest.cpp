// ffmpeg and ffprobe looked for on $PATH: a missing one is named with what needed it and how to
// install it, and nothing is run, whichever part of the tool asked.

#include "tools/base/ChildProcess.h"
#include "tools/output/FfmpegRun.h"
#include "tools/output/TrackDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// $PATH set to a folder holding only `programs`, linked to the installed ones, while it lives.
class PathWith {
public:
	explicit PathWith(const std::vector<std::string>& programs)
	{
		const char* path = std::getenv("PATH");
		old_ = path ? path : "";
		const char* tmp = std::getenv("TMPDIR");
		folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/emberlich-ffmpegrun-" + std::to_string(getpid());
		std::filesystem::remove_all(folder_);
		std::filesystem::create_directory(folder_);
		for (const std::string& program : programs)
			std::filesystem::create_symlink(tools::findOnPath(program), folder_ + "/" + program);
		setenv("PATH", folder_.c_str(), 1);
	}
	~PathWith()
	{
		setenv("PATH", old_.c_str(), 1);
		std::filesystem::remove_all(folder_);
	}

private:
	std::string old_;
	std::string folder_;
};

const std::string kInstall = ", which is not installed: install the Debian package 'ffmpeg' (scripts/setup.sh --video does it)";

TEST(FfmpegRun, AMissingProgramIsNamedWithWhatNeededIt)
{
	if (tools::findOnPath("ffmpeg").empty() || tools::findOnPath("ffprobe").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	struct Case {
		const char* name;
		std::vector<std::string> installed;
		std::string error;  // from ffmpegInstalled("joining clips"); empty when both are there
	};
	const Case cases[] = {
		{ "neither", {}, "joining clips needs ffmpeg" + kInstall },
		{ "ffmpeg alone", { "ffmpeg" }, "joining clips needs ffprobe (part of ffmpeg)" + kInstall },
		{ "ffprobe alone", { "ffprobe" }, "joining clips needs ffmpeg" + kInstall },
		{ "both", { "ffmpeg", "ffprobe" }, "" },
	};
	for (const Case& c : cases) {
		const PathWith path(c.installed);
		std::string error;
		EXPECT_EQ(tools::ffmpegInstalled("joining clips", &error), c.error.empty()) << c.name;
		EXPECT_EQ(error, c.error) << c.name;
		if (c.installed.empty()) {
			std::string runError;
			EXPECT_FALSE(tools::runFfmpegTool("ffprobe", { "-version" }, "reading a clip", &runError)) << c.name;
			EXPECT_EQ(runError, "reading a clip needs ffprobe (part of ffmpeg)" + kInstall) << c.name;
			// The track's readers name the track, not an option: analyse and the view read one too.
			std::string decodeError;
			EXPECT_FALSE(tools::decodeTrackSamples("song.wav", 44100, 1, [](const float*, std::size_t) {}, &decodeError));
			EXPECT_EQ(decodeError, "reading the track song.wav needs ffmpeg" + kInstall) << c.name;
			std::string lengthError;
			EXPECT_FALSE(tools::probeTrackStatedSeconds("song.wav", &lengthError));
			EXPECT_EQ(lengthError, "reading the length of song.wav needs ffprobe (part of ffmpeg)" + kInstall) << c.name;
		}
	}
}

}  // namespace
