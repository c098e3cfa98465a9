// The `emberlich` command: everything happens in runCommandLine, the entry the tests read command
// lines through too; main only hands it the arguments and prints what it has to say.

#include "tools/cli/CommandLine.h"

#include <cstdio>

namespace tools {
// The project version, and the commit when built from a git checkout.
extern const char kToolVersion[];
}  // namespace tools

int main(int argc, char** argv)
{
	std::string error;
	const int code = tools::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), tools::kToolVersion, &error);
	std::fputs(error.c_str(), stderr);
	return code;
}
