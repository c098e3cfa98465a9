// `emberlich info`: the plugin's identity and parameter table, read through plugMain alone.

#include "host/PluginHost.h"
#include "tools/cli/CommandLine.h"
#include "tools/cli/Commands.h"
#include "tools/session/LoadPlugin.h"
#include "tools/session/PluginLocation.h"
#include "tools/base/TextTable.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>

namespace tools {
namespace {

// The identity fields are fixed-width and carry no terminator when full.
std::string fixedText(const char* field, std::size_t width)
{
	return std::string(field, strnlen(field, width));
}

std::string number(float value)
{
	char text[32];
	std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
	return text;
}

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
	nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
	for (const host::ParamDesc& desc : params) {
		nlohmann::ordered_json entry = { { "index", desc.index }, { "name", desc.name }, { "group", desc.group },
			{ "type", host::paramTypeName(desc.type) }, { "min", desc.min }, { "max", desc.max } };
		if (host::isTextType(desc.type))
			entry["default"] = desc.defaultText;
		else
			entry["default"] = desc.defaultValue;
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

}  // namespace

int runInfo(std::vector<std::string> args)
{
	std::string pluginPath = defaultPluginPath();
	bool json = false;
	CLI::App app("Prints the plugin's identity and parameter table, read through plugMain alone.", "emberlich info");
	prepareCommandLine(&app);
	app.add_option("--plugin", pluginPath, "another FFGL plugin (default: lib/emberlich/Emberlich.so beside the tool's bin/, or the build tree's)")
		->type_name("PATH");
	app.add_flag("--json", json, "print it all as one JSON object");
	std::string error;
	switch (parseCommandLine(&app, std::move(args), &error)) {
	case CommandLineResult::ShownHelp: return kExitOk;
	case CommandLineResult::Wrong:
		std::fprintf(stderr, "emberlich info: %s (see emberlich info --help)\n", error.c_str());
		return kExitUsage;
	case CommandLineResult::Run: break;
	}

	const std::unique_ptr<host::PluginModule> module = loadPlugin(pluginPath);
	if (!module)
		return kExitFailed;
	const host::PluginHost plugin(module->plugMain());

	const std::optional<PluginInfoStruct> info = plugin.info();
	const std::optional<host::ExtendedInfo> extended = plugin.extendedInfo();
	if (!info || !extended) {
		std::fprintf(stderr, "emberlich info: the plugin gives no %s\n", info ? "extended information" : "information");
		return kExitFailed;
	}
	if (!plugin.initialise()) {
		std::fprintf(stderr, "emberlich info: the plugin refused to initialise\n");
		return kExitFailed;
	}
	const std::optional<std::vector<host::ParamDesc>> params = plugin.describeParameters(&error);
	plugin.deinitialise();
	if (!params) {
		std::fprintf(stderr, "emberlich info: %s\n", error.c_str());
		return kExitFailed;
	}

	if (json) {
		printJson(*info, *extended, *params);
		return kExitOk;
	}
	printIdentity(*info, *extended);
	printParameters(*params);
	return kExitOk;
}

}  // namespace tools
