#include "tools/output/FfmpegRun.h"

#include "tools/base/ChildProcess.h"
#include "tools/base/StopSignal.h"
#include "tools/output/Ffmpeg.h"

#include <algorithm>
#include <csignal>
#include <memory>

namespace tools {
namespace {

constexpr std::size_t kMaxDiagnostic = 2000;

}  // namespace

std::optional<FfmpegRun> runFfmpegTool(const std::string& program, std::vector<std::string> arguments,
	const std::string& need, std::string* error, KeepOutput keep, std::size_t maxOutput)
{
	const std::string found = findOnPath(program);
	if (found.empty()) {
		*error = missingFfmpegMessage(need + " needs " + program + " (part of ffmpeg)");
		return std::nullopt;
	}
	arguments.insert(arguments.begin(), found);
	const std::unique_ptr<ChildProcess> child =
		ChildProcess::start(std::move(arguments), ChildPipes{ false, true, true }, error);
	if (!child)
		return std::nullopt;
	FfmpegRun run;
	const auto keepOutput = [&run, keep, maxOutput](const char* bytes, std::size_t count) {
		if (keep == KeepOutput::Head) {
			run.output.append(bytes, std::min(count, maxOutput - std::min(maxOutput, run.output.size())));
			return;
		}
		run.output.append(bytes, count);
		if (run.output.size() > 2 * maxOutput)
			run.output.erase(0, run.output.size() - maxOutput);
	};
	run.errors = child->readAll(keepOutput, kMaxDiagnostic, stopAsked);
	// A stop leaves the child running: it ends here, before the tool does, not adopted by init.
	if (stopAsked())
		child->stop(SIGTERM);
	run.status = child->wait();
	if (stopAsked()) {
		*error = program + " was stopped";
		return std::nullopt;
	}
	if (keep == KeepOutput::Tail && run.output.size() > maxOutput)
		run.output.erase(0, run.output.size() - maxOutput);
	return run;
}

}  // namespace tools
