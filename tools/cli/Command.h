#pragma once
// The tool's commands. Each adds its table of option rows (OptionRows) to its own CLI11
// subcommand of `emberlich`, so every command's help comes from its rows, and runs once the
// whole command line has parsed. A command that cannot go on calls fail(), and the one entry
// (runCommandLine) prints the one line and returns the exit code.

#include <memory>
#include <string>

// CLI11 is read by OptionRows.cpp and CommandLine.cpp alone: it is header-only, and every file
// that includes it compiles its validators and formatter again.
namespace CLI {
class App;
}  // namespace CLI

namespace tools {

// Every command's exit status. A stop by a signal is 128 plus the signal (130 for SIGINT, 143
// for SIGTERM), as a shell reports a command the signal ended.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the work failed: the plugin, ffmpeg, the disk, a missing tool
constexpr int kExitUsage = 2;   // the command line, or a file it names, was refused before any work

// What fail() throws; printed as "emberlich COMMAND: MESSAGE".
struct CommandFailure {
	int code;
	std::string message;
};

[[noreturn]] void fail(int code, const std::string& message);

// The value, or fail(code, error) when there is none.
template <typename T>
T orFail(T value, int code, const std::string& error)
{
	if (!value)
		fail(code, error);
	return value;
}

class Command {
public:
	virtual ~Command() = default;
	// After the command line parsed. Returns the exit code, or fails.
	virtual int run() = 0;
};

// Each adds its command's option rows to `app` and returns the command that will read them.
std::unique_ptr<Command> defineInfo(CLI::App* app);
std::unique_ptr<Command> defineRender(CLI::App* app);
std::unique_ptr<Command> defineSheet(CLI::App* app);
std::unique_ptr<Command> defineAnalyse(CLI::App* app);
std::unique_ptr<Command> defineView(CLI::App* app);
std::unique_ptr<Command> defineJoin(CLI::App* app);

}  // namespace tools
