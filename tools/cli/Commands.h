#pragma once
// The `emberlich` sub-commands. Each lives in its own file, gets the arguments after its name
// and answers --help from its own option definitions.

#include <string>
#include <vector>

namespace tools {

// Exit codes shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the plugin or the system failed
constexpr int kExitUsage = 2;   // the command line was wrong

struct Command {
	const char* name;
	const char* usage;    // the arguments, e.g. "[--plugin PATH]"
	const char* summary;  // one line for --help
	int (*run)(std::vector<std::string> args);
};

int runAnalyse(std::vector<std::string> args);
int runInfo(std::vector<std::string> args);
int runRender(std::vector<std::string> args);
int runSheet(std::vector<std::string> args);
int runView(std::vector<std::string> args);

}  // namespace tools
