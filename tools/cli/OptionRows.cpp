#include "tools/cli/OptionRows.h"

#include <CLI/CLI.hpp>

namespace tools {
namespace {

// The name a message calls a row by: its long name ("--output" of "-o,--output"), else its first.
std::string calledBy(const OptionRow& row)
{
	const std::size_t longName = row.names.find("--");
	if (longName == std::string::npos)
		return row.names.substr(0, row.names.find(','));
	return row.names.substr(longName, row.names.find(',', longName) - longName);
}

CLI::Option* addValueRow(CLI::App* app, const OptionRow& row)
{
	const std::string name = calledBy(row);
	const auto read = row.read;
	const auto raise = row.raise;
	// Every value is read in order, so a bad one is refused even when a later one would win.
	CLI::Option* option = app->add_option_function<std::vector<std::string>>(row.names,
		[name, read, raise](const std::vector<std::string>& texts) {
			if (raise)
				raise();
			for (const std::string& text : texts) {
				std::string error;
				if (!read(text, &error))
					throw CLI::ValidationError(name, error);
			}
		},
		row.help);
	option->type_name(row.argument)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
	// One value to each mention unless the row takes a list; a row that repeats keeps them all,
	// and the help shows "...".
	if (row.valueOptional)
		option->expected(0, 1);
	else if (!row.repeats)
		option->expected(1);
	option->allow_extra_args(row.listed);
	return option;
}

// A relation may name an option the command does not take; it is then never given.
bool given(const CLI::App& app, const std::string& name)
{
	const CLI::Option* option = app.get_option_no_throw(name);
	return option && option->count() > 0;
}

// The first row given without what it needs, or with what it rules out: its name and the complaint.
std::optional<std::pair<std::string, std::string>> brokenRelation(const CLI::App& app, const OptionRows& rows)
{
	for (const OptionRow& row : rows) {
		const std::string name = calledBy(row);
		if (!given(app, name))
			continue;
		for (const Relation& need : row.needs) {
			if (!given(app, need.option))
				return std::make_pair(name, need.why.empty() ? "needs " + need.option : need.why);
		}
		for (const Relation& rule : row.excludes) {
			if (given(app, rule.option))
				return std::make_pair(name, rule.why.empty() ? "not with " + rule.option : rule.why);
		}
	}
	return std::nullopt;
}

}  // namespace

OptionRows joinRows(std::initializer_list<OptionRows> tables)
{
	OptionRows rows;
	for (const OptionRows& table : tables)
		rows.insert(rows.end(), table.begin(), table.end());
	return rows;
}

OptionRow valueRow(const std::string& names, const std::string& argument, const std::string& group,
	const std::string& help)
{
	OptionRow row;
	row.names = names;
	row.argument = argument;
	row.group = group;
	row.help = help;
	return row;
}

OptionRow flagRow(const std::string& names, const std::string& group, bool* given, const std::string& help)
{
	OptionRow row;
	row.names = names;
	row.group = group;
	row.help = help;
	row.raise = [given] { *given = true; };
	return row;
}

std::optional<std::string> anyText(const std::string& text, std::string*)
{
	return text;
}

std::optional<std::string> fileName(const std::string& text, std::string* error)
{
	if (text.empty()) {
		*error = "needs a file name";
		return std::nullopt;
	}
	return text;
}

void addRows(CLI::App* app, const OptionRows& rows)
{
	for (const OptionRow& row : rows) {
		CLI::Option* option = row.read ? addValueRow(app, row) : app->add_flag_callback(row.names, row.raise, row.help);
		if (!row.group.empty())
			option->group(row.group);
		if (row.required)
			option->required();
	}
	app->parse_complete_callback([app, rows] {
		if (const auto broken = brokenRelation(*app, rows))
			throw CLI::ValidationError(broken->first, broken->second);
	});
}

void addFooter(CLI::App* app, const std::string& text)
{
	app->footer(text);
}

}  // namespace tools
