#include "tools/cli/CommandLine.h"

#include <algorithm>
#include <cstdio>

namespace tools {
namespace {

constexpr std::size_t kHelpColumn = 22;

}  // namespace

void prepareCommandLine(CLI::App* app)
{
	app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
	app->allow_extras(true);
	app->get_formatter()->column_width(kHelpColumn);
}

CommandLineResult parseCommandLine(CLI::App* app, std::vector<std::string> args, std::string* error)
{
	// CLI11 takes the arguments last first.
	std::reverse(args.begin(), args.end());
	try {
		app->parse(args);
	} catch (const CLI::CallForHelp&) {
		std::fputs(app->help().c_str(), stdout);
		return CommandLineResult::ShownHelp;
	} catch (const CLI::ArgumentMismatch& mismatch) {
		// Its text is "--frames: 1 required N missing"; the name is what matters.
		const std::string what = mismatch.what();
		*error = what.substr(0, what.find(':')) + " needs a value";
		return CommandLineResult::Wrong;
	} catch (const CLI::ParseError& wrong) {
		*error = wrong.what();
		return CommandLineResult::Wrong;
	}
	const std::vector<std::string> left = app->remaining();
	if (!left.empty()) {
		const std::string& first = left.front();
		*error = first.rfind("-", 0) == 0 ? "unknown option '" + first + "'" : "unexpected argument '" + first + "'";
		return CommandLineResult::Wrong;
	}
	return CommandLineResult::Run;
}

}  // namespace tools
