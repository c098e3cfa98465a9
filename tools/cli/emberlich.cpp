// The `emberlich` command: one CLI11 subcommand per command, each defined in its own file, so
// the help lists exactly what the commands define.

#include "tools/cli/Command.h"
#include "tools/cli/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tools {
// The project version, and the commit when built from a git checkout.
extern const char kToolVersion[];
}  // namespace tools

namespace {

struct CommandEntry {
	const char* name;
	const char* summary;  // its line in the top-level help
	std::unique_ptr<tools::Command> (*define)(CLI::App* app);
};

const CommandEntry kCommands[] = {
	{ "info", "print the plugin's identity and parameter table, read through plugMain", tools::defineInfo },
	{ "render", "render a still, a PNG sequence or a clip (.mp4 .webm .mov .gif through ffmpeg)", tools::defineRender },
	{ "sheet", "render a contact sheet: one labelled cell per setting of one or two parameters, or per preset file",
		tools::defineSheet },
	{ "analyse", "show what a render makes of a music track: levels per band, Audio Level and the beat grid, as a "
				 "picture and CSV",
		tools::defineAnalyse },
	{ "view", "the plugin live in a window, with a panel of its parameters, tempo and audio", tools::defineView },
	{ "join", "join the chunks of range renders (render --range) into one clip without re-encoding",
		tools::defineJoin },
};

bool isHelp(const char* arg)
{
	return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "help") == 0;
}

bool isCommand(const char* arg)
{
	for (const CommandEntry& entry : kCommands) {
		if (std::strcmp(arg, entry.name) == 0)
			return true;
	}
	return false;
}

// "emberlich render: MESSAGE", the one way every command ends early.
int failed(const char* command, int code, const std::string& message)
{
	std::fprintf(stderr, "emberlich %s: %s\n", command, message.c_str());
	return code;
}

// A command line CLI11 could not read: the message and where to read about the options.
int wronglyCalled(const char* command, const std::string& message)
{
	return failed(command, tools::kExitUsage, message + " (see emberlich " + command + " --help)");
}

}  // namespace

int main(int argc, char** argv)
{
	CLI::App app("Renders and shows the Emberlich FFGL source plugin headlessly, driving it through plugMain as "
				 "a VJ host does.",
		"emberlich");
	tools::prepareCommandLine(&app);
	app.allow_extras(false);
	app.set_version_flag("-V,--version", std::string("emberlich ") + tools::kToolVersion, "show the tool's version");
	std::vector<std::pair<CLI::App*, std::unique_ptr<tools::Command>>> commands;
	for (const CommandEntry& entry : kCommands) {
		CLI::App* sub = app.add_subcommand(entry.name, entry.summary);
		commands.emplace_back(sub, entry.define(sub));
	}
	// After the commands, which would otherwise take it as their own.
	app.footer(
		"Run `emberlich COMMAND --help` for a command's options. Every command that loads the plugin takes\n"
		"--plugin PATH (default: lib/emberlich/Emberlich.so beside the tool's bin/ folder, then the\n"
		"Emberlich.so of the build tree it runs from).");

	if (argc < 2) {
		std::fputs(app.help().c_str(), stderr);
		return tools::kExitUsage;
	}
	if (isHelp(argv[1])) {
		std::fputs(app.help().c_str(), stdout);
		return tools::kExitOk;
	}
	if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0) {
		std::printf("emberlich %s\n", tools::kToolVersion);
		return tools::kExitOk;
	}
	if (!isCommand(argv[1])) {
		std::fprintf(stderr, "emberlich: unknown command '%s' (try emberlich --help)\n", argv[1]);
		return tools::kExitUsage;
	}
	const char* name = argv[1];
	const std::string emptyValue = tools::emptyValueText(std::vector<std::string>(argv + 2, argv + argc));
	if (!emptyValue.empty())
		return wronglyCalled(name, emptyValue);
	try {
		app.parse(argc, argv);
	} catch (const CLI::CallForHelp&) {
		std::fputs(app.help().c_str(), stdout);
		return tools::kExitOk;
	} catch (const CLI::ParseError& wrong) {
		return wronglyCalled(name, tools::parseErrorText(wrong));
	}
	for (const auto& [sub, command] : commands) {
		if (!sub->parsed())
			continue;
		const std::string leftOver = tools::leftOverText(*sub);
		if (!leftOver.empty())
			return wronglyCalled(name, leftOver);
		try {
			return command->run();
		} catch (const tools::CommandFailure& failure) {
			return failed(name, failure.code, failure.message);
		}
	}
	return tools::kExitUsage;
}
