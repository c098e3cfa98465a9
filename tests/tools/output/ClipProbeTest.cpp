// What ffmpeg says when a write fails, and the read-back that keeps a clip ffmpeg did not finish
// from taking the place of an older one, with the real ffmpeg and ffprobe.

#include "tools/base/ChildProcess.h"
#include "tools/output/ClipProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Checks how ffmpeg's error text and exit status turn into one line of failure, and when a written
// clip counts as whole. The first two tests pass in fixed text and statuses, so they start no
// program. The last one has ffmpeg make a single 12-frame clip, then copies it for each case, cuts
// some copies short and varies the frame count or the error text given to checkClipWhole. A failed
// write found in the text matters in both halves: it fails a run that ended with status 0, and it
// fails a clip that holds its full count of frames.
struct SaidCase {
	const char* name;
	std::string said;
	std::string reason;
	bool writeFailed;
};

TEST(ClipProbe, ReasonIsTheCauseOfTheWriteThatFailed)
{
	// The line about the failed write wins over an earlier complaint, and its reason is what
	// follows the last file name or call. With no such line the first complaint is kept in full,
	// not the closing "Conversion failed!". Control bytes each become '?', so "bad\x1b[31m" reads
	// "bad?[31m", and 500 characters are cut to 200.
	const SaidCase cases[] = {
		{ "nothing said", "", "", false },
		{ "only line ends", "\r\n\n", "", false },
		{ "trailer", "Error writing trailer of ./.clip.webm.part12.webm: No space left on device\n"
			"Error closing file ./.clip.webm.part12.webm: No space left on device\n", "No space left on device", true },
		{ "packets", "av_interleaved_write_frame(): Input/output error\n    Last message repeated 47 times\n"
			"Conversion failed!\n", "Input/output error", true },
		{ "a write failure after another line", "[mp4 @ 0x1] something else went wrong\n"
			"Error closing file x.mp4: Disk quota exceeded\n", "Disk quota exceeded", true },
		{ "not a write", "[libx264 @ 0x55] width not divisible by 2 (63x36)\nConversion failed!\n",
			"[libx264 @ 0x55] width not divisible by 2 (63x36)", false },
		{ "control characters", "Error writing trailer of x: bad\x1b[31m\x07 disk\n", "bad?[31m? disk", true },
		{ "a long line", std::string(500, 'x') + "\n", std::string(200, 'x'), false },
	};
	for (const SaidCase& c : cases) {
		EXPECT_EQ(tools::ffmpegReason(c.said), c.reason) << c.name;
		EXPECT_EQ(tools::ffmpegWriteFailed(c.said), c.writeFailed) << c.name;
	}
}

TEST(ClipProbe, ARunFailsOnItsStatusOrAFailedWriteInOneLine)
{
	struct Case {
		const char* name;
		int status;
		std::string errors;
		std::optional<std::string> failure;
	};
	// Status 0 is a success unless the text tells of a failed write; a warning alone does not
	// count. With a non-zero status and nothing said, the message still ends in the colon and
	// space, since the reason after them is empty.
	const Case cases[] = {
		{ "success", 0, "", std::nullopt },
		{ "success with a warning", 0, "[mp4 @ 0x1] a warning\n", std::nullopt },
		{ "a trailer failed, status 0", 0, "Error writing trailer of x.webm: No space left on device\n",
			"ffmpeg failed: No space left on device" },
		{ "status alone", 1, "", "ffmpeg failed: " },
		{ "status and a complaint", 1, "x.mp4: Invalid data found when processing input\n",
			"ffmpeg failed: Invalid data found when processing input" },
		{ "ended by a signal", 137, "", "ffmpeg failed: " },
	};
	for (const Case& c : cases) {
		tools::FfmpegRun run;
		run.status = c.status;
		run.errors = c.errors;
		EXPECT_EQ(tools::ffmpegRunFailure("ffmpeg", run), c.failure) << c.name;
	}
}

// An unset or empty TMPDIR falls back to /tmp. The process id keeps parallel runs apart, and
// removing the folder first clears files a former process with the same id may have left.
std::string scratch()
{
	const char* tmp = std::getenv("TMPDIR");
	const std::string folder =
		std::string(tmp && *tmp ? tmp : "/tmp") + "/emberlich-clipprobe-" + std::to_string(getpid());
	std::filesystem::remove_all(folder);
	std::filesystem::create_directory(folder);
	return folder;
}

struct ClipCase {
	const char* name;
	long frames;        // what the writer sent
	long keepBytes;     // the clip cut to this many bytes; -1 keeps it whole
	std::string said;   // what ffmpeg said while writing it
	bool whole;
	std::string error;  // a part of the message
};

TEST(ClipProbe, OnlyAClipWithEveryFrameAndNoWriteFailureIsWhole)
{
	// Tested before scratch() is called, so a skipped run leaves no folder behind.
	if (tools::findOnPath("ffmpeg").empty() || tools::findOnPath("ffprobe").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratch();
	const std::string made = folder + "/made.webm";
	std::string error;
	ASSERT_TRUE(tools::runFfmpegProgram("ffmpeg",
		{ "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=64x36:rate=30", "-frames:v", "12",
			made },
		"the test", &error))
		<< error;
	// Sending 13 frames against a clip of 12 stands for a lost frame. How many frames survive the
	// cut to 1000 bytes is not fixed, so that message is given only up to the number.
	const ClipCase cases[] = {
		{ "whole", 12, -1, "", true, "" },
		{ "fewer frames than sent", 13, -1, "", false, "cannot write out.webm: ffmpeg's clip holds 12 frames of 13" },
		{ "cut short", 12, 1000, "", false, "cannot write out.webm: ffmpeg's clip holds " },
		{ "nothing in it", 12, 0, "", false, "cannot write out.webm: ffmpeg's clip does not read back" },
		{ "ffmpeg said its trailer failed", 12, -1, "Error writing trailer of x: No space left on device\n", false,
			"cannot write out.webm: No space left on device" },
	};
	for (const ClipCase& c : cases) {
		// Each case damages its own copy under the same name. Without overwrite_existing the copy
		// would throw from the second case on, as the file is already there.
		const std::string file = folder + "/case.webm";
		std::filesystem::copy_file(made, file, std::filesystem::copy_options::overwrite_existing);
		// Zero is a real length here, the empty file, so only a negative value means leave it
		// whole.
		if (c.keepBytes >= 0)
			std::filesystem::resize_file(file, static_cast<std::uintmax_t>(c.keepBytes));
		std::string failure;
		EXPECT_EQ(tools::checkClipWhole(file, "out.webm", c.frames, c.said, &failure), c.whole) << c.name << ": " << failure;
		if (!c.whole) {
			// rfind with position 0 can match only at the very start, which makes this a prefix
			// test.
			EXPECT_EQ(failure.rfind(c.error, 0), 0u) << c.name << ": " << failure;
		}
	}
	std::filesystem::remove_all(folder);
}

}  // namespace
