// `emberlich info`: the plugin's identity and parameter table, read through plugMain alone.

#include "host/PluginHost.h"
#include "tools/base/TextTable.h"
#include "tools/cli/Command.h"
#include "tools/cli/SharedOptions.h"
#include "tools/session/LoadPlugin.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>

namespace tools {
namespace {

// The identity fields are fixed-width and carry no terminator when full.
std::string fixedText(const char* field, std::size_t width)
{
	// strnlen stops at the first zero byte or at the width, so a full 4-byte identifier gives 4
	// characters. Building the string from the pointer alone would read on into the next field.
	return std::string(field, strnlen(field, width));
}

std::string number(float value)
{
	char text[32];
	// %g keeps six significant digits and drops trailing zeros, so 30 prints as "30" and 0.5 as
	// "0.5". Its longest results, such as "-1.17549e-38", fit the buffer easily.
	std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
	return text;
}

// A type outside the three known ones becomes "unknown". printIdentity shows the raw number beside
// the word, so it is not lost there.
std::string pluginTypeName(FFUInt32 type)
{
	switch (type) {
	case 0: return "effect";
	case FF_SOURCE_PLUGIN: return "source";
	case 2: return "mixer";
	default: return "unknown";
	}
}

std::string defaultCell(const host::ParamDesc& desc)
{
	// The quotes keep an empty default visible as "" and set text apart from numbers.
	if (host::isTextType(desc.type))
		return "\"" + desc.defaultText + "\"";
	return number(desc.defaultValue);
}

// An option's values are its labels; the 0 .. 1 its record carries says nothing about them.
std::string rangeCell(const host::ParamDesc& desc)
{
	if (desc.labels.empty())
		return number(desc.min) + " .. " + number(desc.max);
	std::string cell;
	for (const host::ParamLabel& label : desc.labels) {
		// The separator goes before every label but the first: the cell is empty only then, as
		// each label adds at least its number and "=". Labels Fire at 0 and Rainbow at 1 give
		// "0=Fire, 1=Rainbow".
		if (!cell.empty())
			cell += ", ";
		cell += number(label.value) + "=" + label.text;
	}
	return cell;
}

void printIdentity(const PluginInfoStruct& info, const host::ExtendedInfo& extended)
{
	TextTable table;
	table.addRow({ "API version", std::to_string(info.APIMajorVersion) + "." + std::to_string(info.APIMinorVersion) });
	table.addRow({ "Identifier", fixedText(info.PluginUniqueID, sizeof info.PluginUniqueID) });
	table.addRow({ "Name", fixedText(info.PluginName, sizeof info.PluginName) });
	table.addRow({ "Type", pluginTypeName(info.PluginType) + " (" + std::to_string(info.PluginType) + ")" });
	table.addRow({ "Plugin version",
		std::to_string(extended.majorVersion) + "." + std::to_string(extended.minorVersion) });
	table.addRow({ "Description", extended.description });
	table.addRow({ "About", extended.about });
	table.print(stdout, "");
}

void printParameters(const std::vector<host::ParamDesc>& params)
{
	std::printf("\nParameters (%zu)\n", params.size());
	TextTable table;
	table.addRow({ "#", "Group", "Name", "Type", "Default", "Range or labels" });
	for (const host::ParamDesc& desc : params) {
		table.addRow({ std::to_string(desc.index), desc.group, desc.name, host::paramTypeName(desc.type),
			defaultCell(desc), rangeCell(desc) });
	}
	table.print(stdout, "  ");
}

// The same facts as the tables, for scripts: numbers as numbers, labels with their values.
void printJson(const PluginInfoStruct& info, const host::ExtendedInfo& extended,
	const std::vector<host::ParamDesc>& params)
{
	// Made an array explicitly, so a plugin without parameters gives [] and not null. The ordered
	// type keeps keys in the order written here.
	nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
	for (const host::ParamDesc& desc : params) {
		nlohmann::ordered_json entry = { { "index", desc.index }, { "name", desc.name }, { "group", desc.group },
			{ "type", host::paramTypeName(desc.type) }, { "min", desc.min }, { "max", desc.max } };
		// "default" is a string for text parameters and a number for the others, so a script has
		// to look at the type first.
		if (host::isTextType(desc.type))
			entry["default"] = desc.defaultText;
		else
			entry["default"] = desc.defaultValue;
		// The "labels" key is left out altogether when there are none; min and max are written
		// either way.
		if (!desc.labels.empty()) {
			entry["labels"] = nlohmann::ordered_json::array();
			for (const host::ParamLabel& label : desc.labels)
				entry["labels"].push_back({ { "value", label.value }, { "label", label.text } });
		}
		parameters.push_back(std::move(entry));
	}
	const nlohmann::ordered_json document = {
		{ "apiVersion", std::to_string(info.APIMajorVersion) + "." + std::to_string(info.APIMinorVersion) },
		{ "identifier", fixedText(info.PluginUniqueID, sizeof info.PluginUniqueID) },
		{ "name", fixedText(info.PluginName, sizeof info.PluginName) },
		{ "type", pluginTypeName(info.PluginType) },
		{ "pluginVersion", std::to_string(extended.majorVersion) + "." + std::to_string(extended.minorVersion) },
		{ "description", extended.description },
		{ "about", extended.about },
		{ "parameters", std::move(parameters) },
	};
	std::printf("%s\n", document.dump(2).c_str());
}

class InfoCommand : public Command {
public:
	explicit InfoCommand(CLI::App* app)
	{
		// The rows keep pointers to this object's members and write them during parsing, so the
		// command must not move between its construction and run().
		addRows(app, { pluginRow(&pluginPath_), flagRow("--json", "output", &json_, "print it all as one JSON object") });
		addFooter(app, "The plugin's identity and parameter table, read through plugMain alone.");
	}

	int run() override
	{
		std::string error;
		// Declared before the host built on its entry point, so it is destroyed after it and the
		// plugin's code outlives its user.
		const std::unique_ptr<host::PluginModule> module = openPlugin(pluginPath_, &error);
		// With no path given there is none to name, so the error stands alone. fail does not
		// return, which is what makes the dereferences further down valid.
		if (!module)
			fail(kExitFailed, pluginPath_.empty() ? error : "cannot load plugin " + pluginPath_ + ": " + error);
		const host::PluginHost plugin(module->plugMain());
		const std::optional<PluginInfoStruct> info = plugin.info();
		const std::optional<host::ExtendedInfo> extended = plugin.extendedInfo();
		if (!info || !extended)
			fail(kExitFailed, std::string("the plugin gives no ") + (info ? "extended information" : "information"));
		// Identity is read before this call, but the parameters are described between initialise
		// and deinitialise.
		if (!plugin.initialise())
			fail(kExitFailed, "the plugin refused to initialise");
		const std::optional<std::vector<host::ParamDesc>> params = plugin.describeParameters(&error);
		// Done before the result is looked at, so the plugin is shut down when describing the
		// parameters failed too.
		plugin.deinitialise();
		if (!params)
			fail(kExitFailed, error);

		// Nothing is printed until every read has succeeded, so a failure leaves no half table or
		// broken JSON on standard output.
		if (json_) {
			printJson(*info, *extended, *params);
			return kExitOk;
		}
		printIdentity(*info, *extended);
		printParameters(*params);
		return kExitOk;
	}

private:
	std::string pluginPath_;
	bool json_ = false;
};

}  // namespace

// The command is created on the heap, so the member addresses its constructor handed to the app
// stay valid as ownership passes to the caller.
std::unique_ptr<Command> defineInfo(CLI::App* app)
{
	return std::make_unique<InfoCommand>(app);
}

}  // namespace tools
