/*
 * Turns the text of one sheet axis into a list of parameter settings. The part before '=' names
 * the parameter; its type and the separators after '=' decide whether the values are all its
 * labels, colours, a range or a plain list. Each form only produces value texts, and
 * resolveValue() then turns each text into a setting, so they all meet the same checks.
 */
#include "tools/sheet/SheetAxis.h"

#include "tools/base/Numbers.h"

namespace tools {
namespace {

// Keeps empty parts: "a,,b" gives three, and empty text gives one empty part, so parts[0] exists
// for any input.
std::vector<std::string> splitOn(const std::string& text, char separator)
{
	std::vector<std::string> parts;
	std::size_t start = 0;
	for (;;) {
		const std::size_t at = text.find(separator, start);
		// With no separator left, at is npos and the length exceeds what remains, so substr takes
		// the whole tail.
		parts.push_back(text.substr(start, at - start));
		if (at == std::string::npos)
			return parts;
		start = at + 1;
	}
}

std::optional<std::vector<std::string>> rangeValues(const std::string& name, const std::string& text,
	std::string* error)
{
	const std::vector<std::string> parts = splitOn(text, ':');
	const std::optional<double> from = parseNumber(parts[0]);
	// The part count is checked before parts[1] and parts[2] are touched; "1:2" ends in the error
	// below.
	const std::optional<double> to = parts.size() == 3 ? parseNumber(parts[1]) : std::nullopt;
	const std::optional<long> count = parts.size() == 3 ? parseCount(parts[2], 1, kMaxAxisSteps) : std::nullopt;
	if (!from || !to || !count) {
		*error = name + "=" + text + ": a range is FROM:TO:STEPS, e.g. " + name + "=-90:90:5 (1 to "
			+ std::to_string(kMaxAxisSteps) + " steps)";
		return std::nullopt;
	}
	std::vector<std::string> values;
	for (long step = 0; step < *count; ++step) {
		// Both ends are included: -90:90:5 has t = 0, 0.25, 0.5, 0.75, 1 and gives -90, -45, 0,
		// 45, 90. A single step takes FROM alone, which also avoids dividing by zero.
		const double t = *count == 1 ? 0.0 : static_cast<double>(step) / static_cast<double>(*count - 1);
		values.push_back(shortNumber(*from + (*to - *from) * t));
	}
	return values;
}

// An axis this parameter takes, built from its own range so the parser accepts it.
std::string axisExample(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc)
{
	if (isColourStart(params, desc))
		return "\"" + desc.name + "=1,0.3,0;0.2,0.4,1\" (colours R,G,B separated by ';')";
	const std::string low = shortNumber(desc.min);
	const std::string high = shortNumber(desc.max);
	const std::string middle = shortNumber((static_cast<double>(desc.min) + desc.max) / 2.0);
	return "\"" + desc.name + "=" + low + "," + middle + "," + high + "\" or \"" + desc.name + "=" + low + ":"
		+ high + ":5\"";
}

}  // namespace

std::optional<SheetAxis> parseSheetAxis(const std::vector<host::ParamDesc>& params, const std::string& text,
	std::string* error)
{
	const std::size_t equals = text.find('=');
	// Without '=' the position is npos, so the whole text is the name.
	const std::string name = text.substr(0, equals);
	const host::ParamDesc* desc = findParam(params, name);
	if (!desc) {
		*error = unknownParamMessage(params, name);
		return std::nullopt;
	}

	std::vector<std::string> values;
	if (equals == std::string::npos) {
		// Only an option has a list of labels to stand in for values not given.
		if (desc->type != fftype::Option) {
			*error = desc->name + " is not an option parameter: give its values, e.g. " + axisExample(params, *desc);
			return std::nullopt;
		}
		for (const host::ParamLabel& label : desc->labels)
			values.push_back(label.text);
	} else if (isColourStart(params, *desc)) {
		// A colour's own channels are separated by commas, so its steps are separated otherwise.
		values = splitOn(text.substr(equals + 1), ';');
	} else if (text.find(':', equals) != std::string::npos) {
		std::optional<std::vector<std::string>> range = rangeValues(desc->name, text.substr(equals + 1), error);
		if (!range)
			return std::nullopt;
		values = std::move(*range);
	} else {
		values = splitOn(text.substr(equals + 1), ',');
	}
	// The list is empty only for an option without labels, as splitOn() gives at least one part.
	if (values.empty() || static_cast<long>(values.size()) > kMaxAxisSteps) {
		*error = desc->name + ": an axis takes 1 to " + std::to_string(kMaxAxisSteps) + " values";
		return std::nullopt;
	}

	SheetAxis axis{ desc->name, {} };
	for (const std::string& value : values) {
		// One value that does not resolve fails the whole axis.
		std::optional<ParamSetting> step = resolveValue(params, *desc, value, error);
		if (!step)
			return std::nullopt;
		axis.steps.push_back(std::move(*step));
	}
	return axis;
}

std::string stepLabel(const SheetAxis& axis, const ParamSetting& step)
{
	return axis.name + ": " + step.valueText;
}

}  // namespace tools
