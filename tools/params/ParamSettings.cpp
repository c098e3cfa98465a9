/*
 * Turns NAME=VALUE texts into settings checked against the plugin's descriptions. resolveSetting
 * splits off the name, finds its description and hands the value to rampValue when it holds "..",
 * else to resolveValue, which picks the option, colour or plain number path; a ramp goes through
 * resolveValue once for each end. A failure writes its message to `error`, which must not be null,
 * and the empty result is passed up unchanged. Descriptions must sit in the list at their own
 * index, because colour channels are read by position.
 */
#include "tools/params/ParamSettings.h"

#include "tools/base/QuotedInput.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tools {
namespace {

std::string trimmed(const std::string& text)
{
	const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
	const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
	const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
	// For blank text `first` is the end and `last` the beginning; the comparison keeps that
	// reversed range from reaching the string constructor.
	return first < last ? std::string(first, last) : std::string();
}

std::string quotedList(const std::vector<std::string>& items)
{
	std::string list;
	for (const std::string& item : items)
		list += (list.empty() ? "\"" : ", \"") + item + "\"";
	return list;
}

std::string nameList(const std::vector<host::ParamDesc>& params)
{
	std::vector<std::string> names;
	for (const host::ParamDesc& desc : params)
		names.push_back(desc.name);
	return quotedList(names);
}

std::string labelList(const host::ParamDesc& desc)
{
	std::vector<std::string> labels;
	for (const host::ParamLabel& label : desc.labels)
		labels.push_back(label.text);
	return quotedList(labels);
}

std::vector<std::string> splitCommas(const std::string& text)
{
	std::vector<std::string> parts;
	std::size_t start = 0;
	for (;;) {
		const std::size_t comma = text.find(',', start);
		// After the last comma the count is huge and substr cuts it to what is left. Empty pieces
		// are kept: "1,2," gives three parts, and the empty third is later refused as not a
		// number.
		parts.push_back(trimmed(text.substr(start, comma - start)));
		if (comma == std::string::npos)
			return parts;
		start = comma + 1;
	}
}

// The digits of a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, so --set reads
// what a preset file may hold and nothing else (no hex, "inf", "+1" or ".5").
bool jsonNumberText(const std::string& text)
{
	std::size_t at = 0;
	const auto digits = [&] {
		const std::size_t start = at;
		while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
			++at;
		return at > start;
	};
	if (at < text.size() && text[at] == '-')
		++at;
	// A leading zero stands alone: "007" stops after its first digit and fails the end check
	// below, while "0.7" goes on to the fraction.
	if (at < text.size() && text[at] == '0')
		++at;
	else if (!digits())
		return false;
	if (at < text.size() && text[at] == '.') {
		++at;
		if (!digits())
			return false;
	}
	if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
		++at;
		if (at < text.size() && (text[at] == '+' || text[at] == '-'))
			++at;
		if (!digits())
			return false;
	}
	return at == text.size();
}

// OutOfRange is kept apart from NotANumber so the message can name the range: "1e999" is well
// formed, but strtod gives infinity for it.
enum class NumberRead { Number, NotANumber, OutOfRange };

NumberRead readNumber(const std::string& text, double* value)
{
	if (!jsonNumberText(text))
		return NumberRead::NotANumber;
	*value = std::strtod(text.c_str(), nullptr);
	// Past a float's largest the plugin would get infinity; a tiny number is simply 0.
	return std::fabs(*value) <= static_cast<double>(FLT_MAX) ? NumberRead::Number : NumberRead::OutOfRange;
}

// A number inside the parameter's range; the plugin would clamp silently, the user should know.
std::optional<float> rangedNumber(const host::ParamDesc& desc, const std::string& text, std::string* error)
{
	double number = 0.0;
	const NumberRead read = readNumber(text, &number);
	if (read == NumberRead::NotANumber) {
		*error = desc.name + ": '" + quotedInput(text) + "' is not a number";
		return std::nullopt;
	}
	// The range is compared in float, the type of the limits. Text "0.1" read as a double lies
	// just below 0.1f, so a minimum of 0.1f would refuse its own printed value.
	const float value = static_cast<float>(number);
	if (read == NumberRead::OutOfRange || value < desc.min || value > desc.max) {
		*error = desc.name + ": " + quotedInput(text) + " is outside its range " + shortNumber(desc.min) + " to "
			+ shortNumber(desc.max);
		return std::nullopt;
	}
	return value;
}

std::string labelNumbers(const host::ParamDesc& desc)
{
	std::string list;
	for (const host::ParamLabel& label : desc.labels)
		list += (list.empty() ? "" : ", ") + shortNumber(label.value);
	return list;
}

// By label, or by the number `emberlich info` shows beside it.
std::optional<ParamSetting> optionValue(const host::ParamDesc& desc, const std::string& text, std::string* error)
{
	double number = 0.0;
	// Failing to read as a number is no error here, since the text may still be a label. The first
	// label that matches by text or by number wins, and its own spelling becomes the value text,
	// so a number is shown to the user as its label.
	const bool isNumber = readNumber(text, &number) == NumberRead::Number;
	for (const host::ParamLabel& label : desc.labels) {
		if (sameTextAnyCase(label.text, text) || (isNumber && number == static_cast<double>(label.value)))
			return ParamSetting{ desc.name, label.text, { { desc.index, label.value } }, {} };
	}
	*error = desc.name + ": no label '" + quotedInput(text) + "'; the labels are " + labelList(desc) + ", or their numbers "
		+ labelNumbers(desc);
	return std::nullopt;
}

std::optional<ParamSetting> colourValue(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc,
	const std::string& text, std::string* error)
{
	const std::vector<std::string> parts = splitCommas(text);
	if (parts.size() != 3) {
		*error = desc.name + ": '" + quotedInput(text) + "' is not three numbers R,G,B (each " + shortNumber(desc.min) + " to "
			+ shortNumber(desc.max) + ")";
		return std::nullopt;
	}
	ParamSetting setting{ desc.name, text, {}, {} };
	// The three entries exist because resolveValue comes here only after isColourStart. Each
	// channel is held to its own range, and an error names that channel rather than the colour.
	for (std::size_t channel = 0; channel < 3; ++channel) {
		const host::ParamDesc& part = params[desc.index + channel];
		const std::optional<float> value = rangedNumber(part, parts[channel], error);
		if (!value)
			return std::nullopt;
		setting.values.push_back({ part.index, *value });
	}
	return setting;
}

// "A..B": the ends resolved as values, then paired channel by channel.
std::optional<ParamSetting> rampValue(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc,
	const std::string& text, std::size_t dots, std::string* error)
{
	if (desc.type == fftype::Option) {
		*error = desc.name + ": an option cannot ramp; it switches between labels, which --keys can do";
		return std::nullopt;
	}
	// For "-90..90" `dots` is 3, so the ends are "-90" and "90". Both go through the same path for
	// the same parameter and so give equally many values, which lets rampTo pair with `values` by
	// position.
	std::optional<ParamSetting> from = resolveValue(params, desc, text.substr(0, dots), error);
	if (!from)
		return std::nullopt;
	const std::optional<ParamSetting> to = resolveValue(params, desc, text.substr(dots + 2), error);
	if (!to)
		return std::nullopt;
	// Until here the text shows only the first end; the user should see the whole ramp.
	from->valueText = trimmed(text);
	for (const ParamValue& end : to->values)
		from->rampTo.push_back(end.value);
	return from;
}

}  // namespace

bool sameTextAnyCase(const std::string& a, const std::string& b)
{
	// The sizes are compared first because std::equal takes its length from `a` alone and would
	// read past a shorter `b`.
	return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
		return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
	});
}

bool isColourStart(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc)
{
	const std::size_t at = desc.index;
	return desc.type == fftype::Red && at + 2 < params.size() && params[at + 1].type == fftype::Green
		&& params[at + 2].type == fftype::Blue;
}

std::string shortNumber(double value)
{
	// %g prints at most six significant digits, so even "-1.23457e-308" fits with room to spare.
	char text[32];
	std::snprintf(text, sizeof text, "%g", value);
	return text;
}

std::string unknownParamMessage(const std::vector<host::ParamDesc>& params, const std::string& name)
{
	// The name goes in as given; resolveSetting shortens user input with quotedInput before
	// passing it.
	return "no parameter named '" + name + "'; the parameters are " + nameList(params);
}

// The pointer leads into `params` and lasts only as long as that vector is alive and unchanged. Of
// names that differ only in case, the first is found.
const host::ParamDesc* findParam(const std::vector<host::ParamDesc>& params, const std::string& name)
{
	for (const host::ParamDesc& desc : params) {
		if (sameTextAnyCase(desc.name, name))
			return &desc;
	}
	return nullptr;
}

std::optional<ParamSetting> resolveValue(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc,
	const std::string& rawText, std::string* error)
{
	const std::string text = trimmed(rawText);
	if (host::isTextType(desc.type)) {
		*error = desc.name + ": text and file parameters cannot be set from here";
		return std::nullopt;
	}
	if (desc.type == fftype::Option)
		return optionValue(desc, text, error);
	// A colour is all three channels or nothing: one number would quietly set red alone.
	if (isColourStart(params, desc))
		return colourValue(params, desc, text, error);
	const std::optional<float> value = rangedNumber(desc, text, error);
	if (!value)
		return std::nullopt;
	return ParamSetting{ desc.name, text, { { desc.index, *value } }, {} };
}

std::optional<ParamSetting> resolveSetting(const std::vector<host::ParamDesc>& params, const std::string& text,
	std::string* error)
{
	// Only the first '=' splits, so a value may contain more of them.
	const std::size_t equals = text.find('=');
	if (equals == std::string::npos) {
		*error = "'" + quotedInput(text) + "' is not NAME=VALUE";
		return std::nullopt;
	}
	const std::string name = trimmed(text.substr(0, equals));
	const host::ParamDesc* desc = findParam(params, name);
	if (!desc) {
		*error = unknownParamMessage(params, quotedInput(name));
		return std::nullopt;
	}
	const std::string value = text.substr(equals + 1);
	// No accepted number has two dots in a row, so this never cuts one apart. "1...5" splits into
	// "1" and ".5", and the second is refused because a digit must come before the dot.
	const std::size_t dots = value.find("..");
	if (dots != std::string::npos)
		return rampValue(params, *desc, value, dots, error);
	return resolveValue(params, *desc, value, error);
}

std::optional<std::vector<ParamSetting>> resolveSettings(const std::vector<host::ParamDesc>& params,
	const std::vector<std::string>& texts, std::string* error)
{
	// A parameter named twice stays in the list twice; when the settings are applied in order, the
	// later one replaces the earlier.
	std::vector<ParamSetting> settings;
	for (const std::string& text : texts) {
		std::optional<ParamSetting> setting = resolveSetting(params, text, error);
		if (!setting)
			return std::nullopt;
		settings.push_back(std::move(*setting));
	}
	return settings;
}

}  // namespace tools
