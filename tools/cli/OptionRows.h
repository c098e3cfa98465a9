#pragma once
// Every option of every command is one row: its names, what its value is called, the heading it
// is listed under, its help, how its text is read into where it lands, and which options it
// needs or rules out. A command's options are a table of rows; the options several commands
// take are rows made once and spliced into each table, and the help is printed from the rows.

#include "tools/cli/Command.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// A value's text to the value; none with a reason that starts with the text, e.g.
// "'0' must be a whole number from 1 to 1000000".
template <typename T>
using TextParser = std::function<std::optional<T>(const std::string& text, std::string* error)>;

// Another option a row needs or rules out. Without `why` the complaint is "--x: needs --y" or
// "--x: not with --y"; with it, "--x: WHY".
struct Relation {
	std::string option;
	std::string why;
};

struct OptionRow {
	std::string names;     // "--frames", "-o,--output"; a positional's is its name, "TRACK"
	std::string argument;  // what the help calls its value, "FILE"; empty for a flag or a positional
	std::string group;     // the heading it is listed under; empty: "Options"
	std::string help;
	// Reads one value's text into where it lands; false with the reason. A flag has none.
	std::function<bool(const std::string& text, std::string* error)> read;
	std::function<void()> raise;  // runs when the row is given: a flag's whole doing
	bool repeats = false;         // each value is read, in order; otherwise the last one wins
	bool required = false;
	bool valueOptional = false;   // "--listen" alone, or "--listen DEVICE"
	bool listed = false;          // with repeats: one mention takes the values up to the next option,
	                              // "--presets *.json" or "CHUNK..."
	std::vector<Relation> needs;
	std::vector<Relation> excludes;
};

using OptionRows = std::vector<OptionRow>;

// The tables given, one after another: a command's own rows with the shared ones spliced in.
OptionRows joinRows(std::initializer_list<OptionRows> tables);

// Reads with `parse` into *destination (a T or a std::optional<T>).
template <typename T, typename Target>
std::function<bool(const std::string&, std::string*)> readInto(Target* destination, TextParser<T> parse)
{
	return [destination, parse](const std::string& text, std::string* error) {
		std::optional<T> value = parse(text, error);
		if (value)
			*destination = std::move(*value);
		return value.has_value();
	};
}

// Reads with `parse` and appends to *list.
template <typename T>
std::function<bool(const std::string&, std::string*)> appendInto(std::vector<T>* list, TextParser<T> parse)
{
	return [list, parse](const std::string& text, std::string* error) {
		std::optional<T> value = parse(text, error);
		if (value)
			list->push_back(std::move(*value));
		return value.has_value();
	};
}

// A row taking a value, its `read` still to be given.
OptionRow valueRow(const std::string& names, const std::string& argument, const std::string& group,
	const std::string& help);
// A flag that sets *given.
OptionRow flagRow(const std::string& names, const std::string& group, bool* given, const std::string& help);

// Any text, the empty one included.
std::optional<std::string> anyText(const std::string& text, std::string* error);
// Any text that is not empty: a file's name.
std::optional<std::string> fileName(const std::string& text, std::string* error);

// Adds the rows to `app` (once, the command's whole table) as its options, every value read by
// its row, and checks every row's needs and rules once the command line is read, the one place
// they are checked: "--audio-gain: needs --audio".
void addRows(CLI::App* app, const OptionRows& rows);
// The text its help ends with: notes and examples.
void addFooter(CLI::App* app, const std::string& text);

}  // namespace tools
