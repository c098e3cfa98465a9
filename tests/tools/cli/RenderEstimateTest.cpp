// `emberlich render` saying up front how long it will take: the built tool, as a user runs it,
// with standard error going to a file as in a script or a log. Nothing here is timed: a render
// of a million frames is long on any machine, so it is stopped once it has said its line, and
// a render of three frames is done before the pace can be judged.

#include "RenderToolRun.h"

#include "tools/base/TimeEstimate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

namespace {

// Generous bounds for a loaded 2-core machine; reaching one is a failure, never a measurement.
constexpr int kLimitSeconds = 120;

const std::regex kEstimateLine("emberlich render: [0-9]+ frames.*, about [^(]+ \\([0-9.]+ (s|ms) a frame\\)");

int estimateLines(const std::string& err)
{
	return static_cast<int>(std::distance(std::sregex_iterator(err.begin(), err.end(), kEstimateLine), std::sregex_iterator()));
}

std::vector<std::string> millionFrames(const std::vector<std::string>& extra)
{
	std::vector<std::string> args = { "render", "--size", "64x36", "--warmup", "0", "--frames", "1000000", "-o",
		"seq/f_%07d.png" };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

ToolRun stop(const StartedTool& started)
{
	kill(-started.process, SIGTERM);
	return waitForTool(started);
}

TEST(RenderEstimate, LongRenderSaysOnceHowLongItWillTake)
{
	const std::string folder = scratchFolder("estimate-long");
	const StartedTool started = startTool(millionFrames({}), folder);
	const bool said =
		waitWhileRunning(started.process, kLimitSeconds, [&] { return estimateLines(errorsSoFar(started)) > 0; });
	// A few more frames, in case a second line were to follow.
	const std::size_t written = filesIn(folder + "/seq").size();
	waitWhileRunning(started.process, kLimitSeconds, [&] { return filesIn(folder + "/seq").size() >= written + 3; });
	const ToolRun run = stop(started);
	ASSERT_TRUE(said) << run.err;
	EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.err;
	EXPECT_EQ(estimateLines(run.err), 1) << run.err;
	EXPECT_EQ(run.err.rfind("emberlich render: 1000000 frames, about ", 0), 0u) << run.err;
	EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no progress bar when standard error is a file:\n" << run.err;
}

TEST(RenderEstimate, QuietRenderSaysNothing)
{
	const std::string folder = scratchFolder("estimate-quiet");
	const StartedTool started = startTool(millionFrames({ "--quiet" }), folder);
	// Past where a render that is not quiet would have said it: enough frames written, the
	// time passed since the first of them (later than the render's own start), then a few more.
	ASSERT_TRUE(waitWhileRunning(started.process, kLimitSeconds, [&] { return !filesIn(folder + "/seq").empty(); }));
	const auto firstWritten = std::chrono::steady_clock::now();
	const auto judged = firstWritten + std::chrono::duration<double>(tools::kEstimateAfterSeconds);
	std::size_t written = 0;
	const bool past = waitWhileRunning(started.process, kLimitSeconds, [&] {
		written = filesIn(folder + "/seq").size();
		return written >= static_cast<std::size_t>(tools::kEstimateAfterFrames) && std::chrono::steady_clock::now() > judged;
	});
	const std::size_t writtenWhenJudged = written;
	const bool more = waitWhileRunning(
		started.process, kLimitSeconds, [&] { return filesIn(folder + "/seq").size() >= writtenWhenJudged + 3; });
	const ToolRun run = stop(started);
	ASSERT_TRUE(past && more) << run.err;
	EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.err;
	EXPECT_EQ(estimateLines(run.err), 0) << run.err;
	EXPECT_EQ(run.err.find("about"), std::string::npos) << run.err;
}

TEST(RenderEstimate, ShortRenderSaysNothing)
{
	for (const char* frames : { "2", "3" }) {
		const std::string folder = scratchFolder("estimate-short");
		const ToolRun run = runTool(
			{ "render", "--size", "64x36", "--warmup", "0", "--frames", frames, "-o", "seq/f_%03d.png" }, folder);
		ASSERT_EQ(run.exitCode, 0) << run.err;
		EXPECT_EQ(run.err, "") << frames << " frames";
	}
}

}  // namespace
