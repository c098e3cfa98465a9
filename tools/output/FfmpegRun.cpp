/*
 * Finds ffmpeg and ffprobe on the path and runs them as child processes until they end. Both
 * public runners go through runToEnd, which looks the program up, starts it, passes its output to
 * a sink, and then waits for its status. They differ in the sink, in how much error text they keep
 * and in the signal a stop sends. A program that ran and failed still yields a result, so callers
 * must look at the status themselves.
 */
#include "tools/output/FfmpegRun.h"

#include "tools/base/StopSignal.h"

#include <algorithm>
#include <csignal>
#include <memory>

namespace tools {
namespace {

constexpr std::size_t kMaxDiagnostic = 2000;

// The Debian package that provides ffmpeg and ffprobe, named in the error when one is missing.
constexpr const char* kVideoPackage = "ffmpeg";

// Runs the program found for `need` to its end, its output to `sink`. A stop ends the child
// with `stopWith` before the tool ends, so init adopts nothing.
std::optional<FfmpegRun> runToEnd(const std::string& program, std::vector<std::string> arguments,
	const std::string& need, const ChildProcess::OutputSink& sink, std::size_t maxErrors, int stopWith,
	std::string* error)
{
	const std::string found = findFfmpegTool(program, need, error);
	if (found.empty())
		return std::nullopt;
	// The argument lists come without the program, so its full path is put in front.
	arguments.insert(arguments.begin(), found);
	const std::unique_ptr<ChildProcess> child =
		ChildProcess::start(std::move(arguments), ChildPipes{ false, true, true }, error);
	if (!child)
		return std::nullopt;
	FfmpegRun run;
	run.errors = child->readAll(sink, maxErrors, stopAsked);
	// The order matters: wait() comes after the stop signal, so a child that would run on is told
	// to end before it is waited for.
	if (stopAsked())
		child->stop(stopWith);
	run.status = child->wait();
	// Asked again after the wait, so a stop that arrived meanwhile also counts and output cut
	// short is never returned as a result.
	if (stopAsked()) {
		*error = program + " was stopped";
		return std::nullopt;
	}
	return run;
}

}  // namespace

std::string readableTracksText()
{
	return "anything ffmpeg decodes";
}

std::string throughEncoderText()
{
	return "through ffmpeg";
}

std::string videoNeedsText()
{
	return std::string("Video needs ffmpeg (Debian package '") + kVideoPackage
		+ "'; scripts/setup.sh --video installs it).";
}

std::string findFfmpegTool(const std::string& program, const std::string& need, std::string* error)
{
	const std::string found = findOnPath(program);
	if (found.empty())
		*error = need + " needs " + program + (program == "ffmpeg" ? "" : " (part of ffmpeg)")
			+ ", which is not installed: install the Debian package '" + kVideoPackage
			+ "' (scripts/setup.sh --video does it)";
	return found;
}

bool ffmpegInstalled(const std::string& need, std::string* error)
{
	// The second lookup runs only when the first succeeded, so `error` names the first program
	// missing.
	return !findFfmpegTool("ffmpeg", need, error).empty() && !findFfmpegTool("ffprobe", need, error).empty();
}

std::optional<FfmpegRun> runFfmpegTool(const std::string& program, std::vector<std::string> arguments,
	const std::string& need, std::string* error, KeepOutput keep, std::size_t maxOutput)
{
	std::string output;
	const auto keepOutput = [&output, keep, maxOutput](const char* bytes, std::size_t count) {
		if (keep == KeepOutput::Head) {
			// Adds only what still fits: with a limit of 10 and 8 bytes held, a piece of 5 adds 2.
			// The inner min keeps the unsigned subtraction from wrapping. Later bytes are taken
			// and dropped, so the child can go on writing.
			output.append(bytes, std::min(count, maxOutput - std::min(maxOutput, output.size())));
			return;
		}
		output.append(bytes, count);
		// Trimming waits until twice the limit is passed, so the kept bytes are not moved for
		// every small piece. With a limit of 10, 21 bytes are cut to the last 10.
		if (output.size() > 2 * maxOutput)
			output.erase(0, output.size() - maxOutput);
	};
	std::optional<FfmpegRun> run =
		runToEnd(program, std::move(arguments), need, keepOutput, kMaxDiagnostic, SIGTERM, error);
	if (!run)
		return std::nullopt;
	// Between trims the tail may hold up to twice the limit, so it is cut once more here.
	if (keep == KeepOutput::Tail && output.size() > maxOutput)
		output.erase(0, output.size() - maxOutput);
	run->output = std::move(output);
	return run;
}

std::optional<FfmpegRun> runFfmpegStreaming(const std::string& program, std::vector<std::string> arguments,
	const std::string& need, const ChildProcess::OutputSink& sink, std::size_t maxErrors, std::string* error)
{
	// A decoder stopped mid-track has nothing worth finishing.
	return runToEnd(program, std::move(arguments), need, sink, maxErrors, SIGKILL, error);
}

}  // namespace tools
