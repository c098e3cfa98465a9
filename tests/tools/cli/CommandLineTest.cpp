// The tool's one entry, in-process: what `emberlich ARGS` prints and returns, read through the
// same runCommandLine the binary's main calls.

#include "tools/cli/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Runs the command line inside the test process and holds what came back: the exit code, the
// captured stdout and the error text. One test checks those three for single command lines, mostly
// wrong ones; the other reads the printed help of each command back into option names and counts
// them. Both go through run, so neither needs the built binary.
struct Answer {
	int code = -1;
	std::string out;
	std::string err;
};

// Only stdout is captured; the error arrives through the string handed to runCommandLine, so a
// message written straight to stderr would not be in the answer. The capture has to be opened
// before the call and is closed by fetching its text.
Answer run(const Args& args)
{
	Answer answer;
	testing::internal::CaptureStdout();
	answer.code = tools::runCommandLine(args, "9.9-test", &answer.err);
	answer.out = testing::internal::GetCapturedStdout();
	return answer;
}

// A null expectation is strict, as that stream must then be empty, while a given text need only
// occur somewhere in it. So help asked for goes to stdout with code 0 and leaves no error, and
// help shown because no command was given is an error with code 2 and leaves stdout empty.
TEST(CommandLine, HelpVersionAndWrongCommandLinesAreAnsweredAtTheEntry)
{
	struct Case {
		const char* name;
		Args args;
		int code;
		const char* out;  // what stdout holds; null: nothing
		const char* err;  // what the error holds; null: nothing
	};
	// All but the last of the failing rows pin part of the message itself. The last gives only the
	// command's prefix, so its wording may change without breaking this test.
	const Case cases[] = {
		{ "nothing: the help, as a usage error", {}, 2, nullptr, "Usage: emberlich" },
		{ "--help", { "--help" }, 0, "join the chunks of range renders", nullptr },
		{ "-h", { "-h" }, 0, "Run `emberlich COMMAND --help`", nullptr },
		{ "help", { "help" }, 0, "takes --plugin PATH", nullptr },
		{ "--version", { "--version" }, 0, "emberlich 9.9-test\n", nullptr },
		{ "-V", { "-V" }, 0, "emberlich 9.9-test\n", nullptr },
		{ "an unknown command", { "paint" }, 2, nullptr, "emberlich: unknown command 'paint' (try emberlich --help)\n" },
		{ "a command's help", { "render", "--help" }, 0, "--loop-blend S", nullptr },
		{ "a value missing", { "render", "--frames" }, 2, nullptr,
			"emberlich render: --frames needs a value (see emberlich render --help)\n" },
		{ "an empty value", { "sheet", "--cell=" }, 2, nullptr, "emberlich sheet: --cell needs a value" },
		{ "an unknown option", { "info", "--colour" }, 2, nullptr, "emberlich info: unknown option '--colour'" },
		{ "a row that needs another", { "view", "--mute" }, 2, nullptr,
			"emberlich view: --mute: needs --audio (see emberlich view --help)\n" },
		{ "a row that rules another out", { "view", "--listen", "--audio", "a.wav" }, 2, nullptr,
			"emberlich view: --listen: not with --audio" },
		{ "a needed row in the command's words", { "view", "--after", "3" }, 2, nullptr,
			"--after: counts the frames before a screenshot: give --screenshot FILE too" },
		{ "the table's rows need a table", { "analyse", "a.wav", "--fps", "25" }, 2, nullptr, "--fps: needs --csv" },
		{ "a preset sheet has no axes", { "sheet", "--presets", "a.json", "--columns", "Shape" }, 2, nullptr,
			"--presets: a preset sheet has one cell per file" },
		{ "per row needs presets", { "sheet", "--per-row", "2" }, 2, nullptr, "--per-row: needs --presets" },
		{ "a track's rows need the track", { "render", "--first-beat", "2" }, 2, nullptr, "--first-beat: needs --audio" },
		{ "a tempo out of the range", { "view", "--bpm", "301" }, 2, nullptr, "--bpm: '301' must be a number from 20 to 300" },
		{ "a command that fails once run", { "render", "-o", "fire.txt" }, 2, nullptr, "emberlich render: " },
	};
	for (const Case& c : cases) {
		const Answer answer = run(c.args);
		EXPECT_EQ(answer.code, c.code) << c.name << ": " << answer.err;
		if (c.out)
			EXPECT_NE(answer.out.find(c.out), std::string::npos) << c.name << ":\n" << answer.out;
		else
			EXPECT_EQ(answer.out, "") << c.name;
		if (c.err)
			EXPECT_NE(answer.err.find(c.err), std::string::npos) << c.name << ": " << answer.err;
		else
			EXPECT_EQ(answer.err, "") << c.name;
	}
}

// The names that start a row under a heading of a help text: "  -o,--output OUT ..." gives -o
// and --output. The footer's examples are under no heading.
std::vector<std::string> rowNames(const std::string& help)
{
	std::vector<std::string> names;
	std::istringstream lines(help);
	std::string line;
	// Set by an unindented line that ends in a colon and cleared by an empty line. Other lines
	// leave it as it is, so rows count until the next gap.
	bool underHeading = false;
	while (std::getline(lines, line)) {
		if (line.empty())
			underHeading = false;
		else if (line.front() != ' ' && line.back() == ':')
			underHeading = true;
		// rfind from position 0 can match only at the line's start, so this asks for exactly two
		// spaces and then a dash. Description lines indented further are passed over.
		if (!underHeading || line.rfind("  -", 0) != 0)
			continue;
		// The names end at the first space after the indent. In "  -o,--output OUT" that space is
		// at 13, so 11 characters are taken from 2, giving "-o,--output", which is then split at
		// the comma. With no such space the count is huge and substr stops at the line's end.
		const std::string first = line.substr(2, line.find(' ', 2) - 2);
		std::istringstream parts(first);
		std::string name;
		while (std::getline(parts, name, ','))
			names.push_back(name);
	}
	return names;
}

// Every command's help is printed from its rows: the shared rows spliced in once, none twice.
TEST(CommandLine, EveryCommandsHelpListsEachRowOnce)
{
	struct Case {
		const char* command;
		Args rows;  // some of the rows it must list
	};
	const Case cases[] = {
		{ "info", { "--plugin", "--json" } },
		{ "render", { "--output", "--size", "--frames", "--set", "--fps", "--warmup", "--bpm", "--plugin", "--quiet",
						"--preset", "--audio", "--audio-gain", "--bpm-range", "--first-beat", "--beat-offset",
						"--audio-map", "--beat-map" } },
		{ "sheet", { "--columns", "--cell", "--set", "--fps", "--warmup", "--bpm", "--plugin", "--quiet" } },
		{ "analyse", { "--output", "--size", "--csv", "--fps", "--quiet", "--audio-gain", "--audio-band", "--bpm-range",
						 "--first-beat", "--beat-offset", "--bpm" } },
		{ "view", { "--plugin", "--set", "--preset", "--bpm", "--fps", "--audio", "--audio-gain", "--bpm-range",
					  "--first-beat", "--beat-offset", "--audio-map", "--beat-map", "--listen", "--osc" } },
		{ "join", { "--output", "--audio", "--quiet" } },
	};
	for (const Case& c : cases) {
		const Answer answer = run({ c.command, "--help" });
		ASSERT_EQ(answer.code, 0) << c.command << ": " << answer.err;
		// Looking up a name that is not there adds it with a count of 0, so the check of wanted
		// rows below reports a missing row as 0 instead of failing on the lookup.
		std::map<std::string, int> seen;
		for (const std::string& name : rowNames(answer.out))
			++seen[name];
		for (const auto& [name, count] : seen)
			EXPECT_EQ(count, 1) << c.command << " lists " << name << " " << count << " times";
		for (const std::string& name : c.rows)
			EXPECT_EQ(seen[name], 1) << c.command << " has no row " << name << ":\n" << answer.out;
	}
}

}  // namespace
