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
	*error = emptyValueText(args);
	if (!error->empty())
		return CommandLineResult::Wrong;
	// CLI11 takes the arguments last first.
	std::reverse(args.begin(), args.end());
	try {
		app->parse(args);
	} catch (const CLI::CallForHelp&) {
		std::fputs(app->help().c_str(), stdout);
		return CommandLineResult::ShownHelp;
	} catch (const CLI::ParseError& wrong) {
		*error = parseErrorText(wrong);
		return CommandLineResult::Wrong;
	}
	*error = leftOverText(*app);
	return error->empty() ? CommandLineResult::Run : CommandLineResult::Wrong;
}

// "--range=" names an option and gives it nothing; CLI11 would take the next argument as its
// value, swallowing an option.
std::string emptyValueText(const std::vector<std::string>& args)
{
	for (const std::string& arg : args) {
		if (arg == "--")
			break;
		if (arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=' && arg.find('=') == arg.size() - 1)
			return arg.substr(0, arg.size() - 1) + " needs a value";
	}
	return "";
}

std::string parseErrorText(const CLI::ParseError& wrong)
{
	const std::string what = wrong.what();
	// An ArgumentMismatch reads "--frames: 1 required N missing"; the name is what matters.
	if (dynamic_cast<const CLI::ArgumentMismatch*>(&wrong))
		return what.substr(0, what.find(':')) + " needs a value";
	return what;
}

std::string leftOverText(const CLI::App& app)
{
	const std::vector<std::string> left = app.remaining();
	if (left.empty())
		return "";
	const std::string& first = left.front();
	return first.rfind("-", 0) == 0 ? "unknown option '" + first + "'" : "unexpected argument '" + first + "'";
}

}  // namespace tools
