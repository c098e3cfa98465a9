#pragma once
// Command lines read with CLI11: each command defines its options beside the struct they fill,
// and every option's text goes through one of this tool's strict parsers, so "12abc" or "nan"
// is an error naming the option rather than a guess.

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// A value's text to the value; none with a reason that starts with the text, e.g.
// "'0' must be a whole number from 1 to 1000000".
template <typename T>
using TextParser = std::function<std::optional<T>(const std::string& text, std::string* error)>;

// The settings every command shares: the last of a repeated option wins, and what the command
// does not know is reported by parseCommandLine in this tool's words.
void prepareCommandLine(CLI::App* app);

// NAMES (e.g. "--frames" or "-o,--output") taking one value that `parse` reads into *value.
template <typename T, typename Target>
CLI::Option* addParsedOption(CLI::App* app, const std::string& names, Target* value, TextParser<T> parse,
	const std::string& help)
{
	CLI::Validator check(
		[parse](std::string& text) {
			std::string error;
			return parse(text, &error) ? std::string() : error;
		},
		"");
	return app->add_option_function<std::string>(names, [value, parse](const std::string& text) {
		std::string error;
		*value = *parse(text, &error);
	}, help)->check(check);
}

enum class CommandLineResult {
	Run,        // parsed: run the command
	ShownHelp,  // --help was asked for and printed
	Wrong,      // error says what
};

// Parses `args` (the arguments after the command's name) into whatever `app` defines.
CommandLineResult parseCommandLine(CLI::App* app, std::vector<std::string> args, std::string* error);

// "--range needs a value" for an argument "--range=", which CLI11 would give the next argument
// to; empty when there is none.
std::string emptyValueText(const std::vector<std::string>& args);

// A parse error in this tool's words: "--frames needs a value" rather than CLI11's count.
std::string parseErrorText(const CLI::ParseError& wrong);
// The first argument `app` did not take, as an error; empty when it took them all.
std::string leftOverText(const CLI::App& app);

}  // namespace tools
