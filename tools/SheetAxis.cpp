#include "tools/SheetAxis.h"

#include "tools/ToolOptions.h"

namespace tools {
namespace {

std::vector<std::string> splitOn(const std::string& text, char separator)
{
	std::vector<std::string> parts;
	std::size_t start = 0;
	for (;;) {
		const std::size_t at = text.find(separator, start);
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
	const std::optional<double> to = parts.size() == 3 ? parseNumber(parts[1]) : std::nullopt;
	const std::optional<long> count = parts.size() == 3 ? parseCount(parts[2], 1, kMaxAxisSteps) : std::nullopt;
	if (!from || !to || !count) {
		*error = name + "=" + text + ": a range is FROM:TO:STEPS, e.g. " + name + "=-90:90:5 (1 to "
			+ std::to_string(kMaxAxisSteps) + " steps)";
		return std::nullopt;
	}
	std::vector<std::string> values;
	for (long step = 0; step < *count; ++step) {
		const double t = *count == 1 ? 0.0 : static_cast<double>(step) / static_cast<double>(*count - 1);
		values.push_back(shortNumber(*from + (*to - *from) * t));
	}
	return values;
}

}  // namespace

std::optional<SheetAxis> parseSheetAxis(const std::vector<host::ParamDesc>& params, const std::string& text,
	std::string* error)
{
	const std::size_t equals = text.find('=');
	const std::string name = text.substr(0, equals);
	const host::ParamDesc* desc = findParam(params, name);
	if (!desc) {
		*error = unknownParamMessage(params, name);
		return std::nullopt;
	}

	std::vector<std::string> values;
	if (equals == std::string::npos) {
		if (desc->type != fftype::Option) {
			*error = desc->name + " is not an option parameter: give its values, e.g. \"" + desc->name
				+ "=0,0.5,1\" or \"" + desc->name + "=FROM:TO:STEPS\"";
			return std::nullopt;
		}
		for (const host::ParamLabel& label : desc->labels)
			values.push_back(label.text);
	} else if (text.find(':', equals) != std::string::npos) {
		std::optional<std::vector<std::string>> range = rangeValues(desc->name, text.substr(equals + 1), error);
		if (!range)
			return std::nullopt;
		values = std::move(*range);
	} else {
		values = splitOn(text.substr(equals + 1), ',');
	}
	if (values.empty() || static_cast<long>(values.size()) > kMaxAxisSteps) {
		*error = desc->name + ": an axis takes 1 to " + std::to_string(kMaxAxisSteps) + " values";
		return std::nullopt;
	}

	SheetAxis axis{ desc->name, {} };
	for (const std::string& value : values) {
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
