#include "tools/cli/CommandLine.h"

#include "tools/cli/SharedOptions.h"
#include "tools/output/Containers.h"
#include "tools/output/FfmpegRun.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

namespace tools {
namespace {

constexpr std::size_t kHelpColumn = 22;

struct CommandEntry {
	const char* name;
	std::string summary;  // its line in the top-level help
	std::unique_ptr<Command> (*define)(CLI::App* app);
};

const std::vector<CommandEntry>& commandEntries()
{
	static const std::vector<CommandEntry> entries = {
		{ "info", "print the plugin's identity and parameter table, read through plugMain", defineInfo },
		{ "render",
			"render a still, a PNG sequence or a clip (" + extensionsText(ListStyle::Spaced) + " " + throughEncoderText() + ")",
			defineRender },
		{ "sheet",
			"render a contact sheet: one labelled cell per setting of one or two parameters, or per preset file",
			defineSheet },
		{ "analyse",
			"show what a render makes of a music track: levels per band, Audio Level and the beat grid, as a picture "
			"and CSV",
			defineAnalyse },
		{ "view", "the plugin live in a window, with a panel of its parameters, tempo and audio", defineView },
		{ "join", "join the chunks of range renders (render --range) into one clip without re-encoding", defineJoin },
	};
	return entries;
}

bool isHelp(const std::string& arg)
{
	return arg == "--help" || arg == "-h" || arg == "help";
}

bool isCommand(const std::string& arg)
{
	const std::vector<CommandEntry>& entries = commandEntries();
	return std::any_of(entries.begin(), entries.end(), [&arg](const CommandEntry& entry) { return arg == entry.name; });
}

// The settings every command shares: the last of a repeated option wins, and what the command
// does not know is reported in this tool's words.
void prepareCommand(CLI::App* app)
{
	app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
	app->allow_extras(true);
	app->get_formatter()->column_width(kHelpColumn);
}

// A parse error in this tool's words: "--frames needs a value" rather than CLI11's count.
std::string parseErrorText(const CLI::ParseError& wrong)
{
	const std::string what = wrong.what();
	// An ArgumentMismatch reads "--frames: 1 required N missing"; the name is what matters.
	if (dynamic_cast<const CLI::ArgumentMismatch*>(&wrong))
		return what.substr(0, what.find(':')) + " needs a value";
	return what;
}

// The first argument `app` did not take, as an error; empty when it took them all.
std::string leftOverText(const CLI::App& app)
{
	const std::vector<std::string> left = app.remaining();
	if (left.empty())
		return "";
	const std::string& first = left.front();
	return first.rfind("-", 0) == 0 ? "unknown option '" + first + "'" : "unexpected argument '" + first + "'";
}

}  // namespace

ToolCommandLine::ToolCommandLine(const std::string& version)
	: app_(std::make_unique<CLI::App>(
		"Renders and shows the Emberlich FFGL source plugin headlessly, driving it through plugMain as a VJ host "
		"does.",
		"emberlich")),
	  version_(version)
{
	app_->get_formatter()->column_width(kHelpColumn);
	app_->set_version_flag("-V,--version", "emberlich " + version_, "show the tool's version");
	for (const CommandEntry& entry : commandEntries()) {
		CLI::App* sub = app_->add_subcommand(entry.name, entry.summary);
		prepareCommand(sub);
		commands_.emplace_back(sub, entry.define(sub));
	}
	std::string plugin;
	app_->footer("Run `emberlich COMMAND --help` for a command's options. Every command that loads the plugin\n"
				"takes --plugin PATH: "
		+ pluginRow(&plugin).help + ".");
}

ToolCommandLine::~ToolCommandLine() = default;

std::string ToolCommandLine::help() const
{
	return app_->help();
}

ToolCommandLine::Outcome ToolCommandLine::parse(std::vector<std::string> args, std::string* error)
{
	error->clear();
	if (args.empty()) {
		*error = app_->help();
		return Outcome::Wrong;
	}
	if (isHelp(args.front())) {
		std::fputs(app_->help().c_str(), stdout);
		return Outcome::Answered;
	}
	if (args.front() == "--version" || args.front() == "-V") {
		std::printf("emberlich %s\n", version_.c_str());
		return Outcome::Answered;
	}
	if (!isCommand(args.front())) {
		*error = "unknown command '" + args.front() + "' (try emberlich --help)";
		return Outcome::Wrong;
	}
	chosenName_ = args.front();
	*error = emptyValueText(std::vector<std::string>(args.begin() + 1, args.end()));
	if (!error->empty())
		return Outcome::Wrong;
	// CLI11 takes the arguments last first.
	std::reverse(args.begin(), args.end());
	try {
		app_->parse(args);
	} catch (const CLI::CallForHelp&) {
		std::fputs(app_->help().c_str(), stdout);
		return Outcome::Answered;
	} catch (const CLI::ParseError& wrong) {
		*error = parseErrorText(wrong);
		return Outcome::Wrong;
	}
	for (const auto& [sub, command] : commands_) {
		if (!sub->parsed())
			continue;
		*error = leftOverText(*sub);
		chosen_ = command.get();
	}
	return error->empty() && chosen_ ? Outcome::Run : Outcome::Wrong;
}

int runCommandLine(const std::vector<std::string>& args, const std::string& version, std::string* error)
{
	ToolCommandLine line(version);
	switch (line.parse(args, error)) {
	case ToolCommandLine::Outcome::Answered:
		return kExitOk;
	case ToolCommandLine::Outcome::Wrong:
		// No arguments at all: the help is the answer, as a usage error.
		if (args.empty())
			return kExitUsage;
		if (line.commandName().empty())
			*error = "emberlich: " + *error + "\n";
		else
			*error = "emberlich " + line.commandName() + ": " + *error + " (see emberlich " + line.commandName() + " --help)\n";
		return kExitUsage;
	case ToolCommandLine::Outcome::Run:
		break;
	}
	try {
		return line.command().run();
	} catch (const CommandFailure& failure) {
		*error = "emberlich " + line.commandName() + ": " + failure.message + "\n";
		return failure.code;
	}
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

}  // namespace tools
