#pragma once
// The tool's one entry: `emberlich` with its arguments, read with CLI11 into the commands' option
// rows, with help, the version and a wrong command answered here. The binary's main and the
// tests read a command line through the same ToolCommandLine.

#include "tools/cli/Command.h"

#include <memory>
#include <string>
#include <vector>

namespace tools {

class ToolCommandLine {
public:
	// `version` is what --version prints after "emberlich ".
	explicit ToolCommandLine(const std::string& version = "");
	~ToolCommandLine();

	enum class Outcome {
		Run,       // a command is ready: command()
		Answered,  // help or the version was asked for and printed on stdout
		Wrong,     // the error says what, in the tool's words
	};
	// `args` as after the program's name.
	Outcome parse(std::vector<std::string> args, std::string* error);

	// After Run: the command named and ready to run, and its name.
	Command& command() const { return *chosen_; }
	const std::string& commandName() const { return chosenName_; }
	// The top-level help.
	std::string help() const;

private:
	std::unique_ptr<CLI::App> app_;
	std::string version_;
	std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>> commands_;
	Command* chosen_ = nullptr;
	std::string chosenName_;
};

// What main calls with the arguments after the program's name: the command run, or help, the
// version or the error. Returns the exit code; what there is to say on stderr goes in *error,
// e.g. "emberlich render: --frames needs a value (see emberlich render --help)\n".
int runCommandLine(const std::vector<std::string>& args, const std::string& version, std::string* error);

// "--range needs a value" for an argument "--range=", which CLI11 would give the next argument
// to; empty when there is none.
std::string emptyValueText(const std::vector<std::string>& args);

}  // namespace tools
