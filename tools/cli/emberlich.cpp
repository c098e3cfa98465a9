// The `emberlich` command: one sub-command per file, listed in the table below.

#include "tools/cli/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tools {
// The project version, and the commit when built from a git checkout.
extern const char kToolVersion[];
}  // namespace tools

namespace {

const tools::Command kCommands[] = {
	{ "info", "[--plugin PATH] [--json]", "print the plugin's identity and parameter table, read through plugMain",
		tools::runInfo },
	{ "render", "[-o OUT] [--size WxH] [--frames N] [--fps R] [--set NAME=VALUE]... [options]",
		"render a still, a PNG sequence or a clip (.mp4 .webm .mov .gif through ffmpeg)", tools::runRender },
	{ "sheet", "(--columns AXIS [--rows AXIS] | --presets FILE.json...) [-o OUT.png] [--cell WxH] [--set NAME=VALUE]... [options]",
		"render a contact sheet: one labelled cell per setting of one or two parameters, or per preset file",
		tools::runSheet },
	{ "analyse", "TRACK [-o OUT.png] [--size WxH] [--csv FILE [--fps R]] [--audio-band BAND] [--bpm B] [options]",
		"show what a render makes of a music track: levels per band, Audio Level and the beat grid, as a picture and CSV",
		tools::runAnalyse },
	{ "view", "[--size WxH] [--preset FILE] [--set NAME=VALUE]... [--audio FILE] [--screenshot FILE --after N]",
		"the plugin live in a window, with a panel of its parameters, tempo and audio", tools::runView },
};

void printUsage(std::FILE* out)
{
	std::fprintf(out, "usage: emberlich <command> [options]\n\ncommands:\n");
	for (const tools::Command& command : kCommands)
		std::fprintf(out, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
	std::fprintf(out,
		"\noptions:\n"
		"  --plugin PATH   the plugin module to load (default: lib/emberlich/Emberlich.so beside the\n"
		"                  tool's bin/ folder, then the Emberlich.so of the build tree it runs from)\n"
		"  --help          show this text, or with a command, that command's options\n"
		"  --version       show the tool's version\n");
}

bool isHelp(const char* arg)
{
	return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "help") == 0;
}

}  // namespace

int main(int argc, char** argv)
{
	if (argc < 2) {
		printUsage(stderr);
		return tools::kExitUsage;
	}
	const char* name = argv[1];
	if (isHelp(name)) {
		printUsage(stdout);
		return tools::kExitOk;
	}
	if (std::strcmp(name, "--version") == 0 || std::strcmp(name, "-V") == 0) {
		std::printf("emberlich %s\n", tools::kToolVersion);
		return tools::kExitOk;
	}
	for (const tools::Command& command : kCommands) {
		if (std::strcmp(name, command.name) == 0)
			return command.run(std::vector<std::string>(argv + 2, argv + argc));
	}
	std::fprintf(stderr, "emberlich: unknown command '%s' (try emberlich --help)\n", name);
	return tools::kExitUsage;
}
