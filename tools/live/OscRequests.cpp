/*
 * Turns one OSC message into a request for the view, or into an error line. readOscRequest calls
 * read, which picks the kind by the address; a parameter goes on to paramRequest, which finds the
 * parameter, writes the arguments as text and lets resolveValue interpret that text. The inner
 * functions describe only the problem, and readOscRequest puts the address in front.
 */
#include "tools/live/OscRequests.h"

#include "tools/base/QuotedInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::live {
namespace {

constexpr char kParamPrefix[] = "/emberlich/param/";
// The longest file name most file systems take.
constexpr std::size_t kLongestPresetName = 255;

// A number as resolveValue reads it, with every digit a float carries.
std::string numberText(double value)
{
	// Nine significant digits are enough to bring a float back unchanged: 0.1f becomes
	// 0.100000001.
	char text[40];
	std::snprintf(text, sizeof text, "%.9g", value);
	return text;
}

std::string typesOf(const OscMessage& message)
{
	std::string types;
	for (const OscArgument& argument : message.arguments)
		types += argument.type;
	return types.empty() ? "no arguments" : "'" + quotedInput(types) + "'";
}

bool allNumbers(const OscMessage& message, std::size_t count)
{
	return message.arguments.size() == count
		&& std::all_of(message.arguments.begin(), message.arguments.end(),
			[](const OscArgument& argument) { return argument.isNumber(); });
}

const host::ParamDesc* paramNamed(const std::vector<host::ParamDesc>& params, std::string name)
{
	// The name is tried as sent first, so a parameter with a real underscore in its name is found
	// before underscores are read as spaces.
	if (const host::ParamDesc* desc = findParam(params, name))
		return desc;
	std::replace(name.begin(), name.end(), '_', ' ');
	return findParam(params, name);
}

// The value's text as --set would give it: a number, a label, or a colour's three channels.
std::optional<std::string> valueText(const OscMessage& message, const host::ParamDesc& desc, bool colour,
	std::string* error)
{
	// Checked before any text is made, so NaN and infinity are refused for every kind of parameter
	// and do not reach resolveValue.
	for (const OscArgument& argument : message.arguments) {
		if (argument.isNumber() && !std::isfinite(argument.number)) {
			*error = "not a number";
			return std::nullopt;
		}
	}
	// Three numbers such as 1, 0.5, 0 become "1,0.5,0". A colour given one number, or a plain
	// parameter given three, falls through to the error below.
	if (colour && allNumbers(message, 3)) {
		return numberText(message.arguments[0].number) + "," + numberText(message.arguments[1].number) + ","
			+ numberText(message.arguments[2].number);
	}
	if (!colour && allNumbers(message, 1))
		return numberText(message.arguments[0].number);
	if (desc.type == fftype::Option && message.arguments.size() == 1 && message.arguments[0].isText())
		return message.arguments[0].text;
	*error = typesOf(message) + " does not fit: " + desc.name + " takes "
		+ (colour ? "three numbers" : desc.type == fftype::Option ? "a label or a number" : "a number");
	return std::nullopt;
}

std::optional<OscRequest> paramRequest(const OscMessage& message, const std::vector<host::ParamDesc>& params,
	std::string* error)
{
	// sizeof counts the closing null, so one is taken off to leave the prefix's 17 characters.
	const std::string name = message.path.substr(sizeof kParamPrefix - 1);
	const host::ParamDesc* desc = paramNamed(params, name);
	if (!desc) {
		*error = "no parameter named '" + quotedInput(name) + "'";
		return std::nullopt;
	}
	// The colour test asks about this parameter's place in the list, so only the one a colour
	// starts at takes three numbers.
	const std::optional<std::string> text = valueText(message, *desc, isColourStart(params, *desc), error);
	if (!text)
		return std::nullopt;
	std::optional<ParamSetting> setting = resolveValue(params, *desc, *text, error);
	if (!setting)
		return std::nullopt;
	OscRequest request;
	request.kind = OscRequest::Kind::Param;
	request.setting = std::move(*setting);
	return request;
}

// A name in the preset folders, and nothing that could reach outside them.
bool presetName(const std::string& name, std::string* error)
{
	// Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast an accented
	// letter would count as a control character.
	const bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
	// front() needs a name that is not empty, which read makes sure of before calling. The length
	// is in bytes, not letters.
	if (name.find('/') != std::string::npos || name.find("..") != std::string::npos || name.front() == '.' || control
		|| name.size() > kLongestPresetName) {
		*error = "takes a preset's name from the preset folders, not '" + quotedInput(name) + "'";
		return false;
	}
	return true;
}

std::optional<OscRequest> read(const OscMessage& message, const std::vector<host::ParamDesc>& params, std::string* error)
{
	OscRequest request;
	// Searching from position 0 makes rfind match only at the start of the path.
	if (message.path.rfind(kParamPrefix, 0) == 0)
		return paramRequest(message, params, error);
	if (message.path == "/emberlich/bpm") {
		// NAN stands for anything but exactly one number, so tempoTaken judges that case too and
		// one message serves both.
		const double bpm = allNumbers(message, 1) ? message.arguments[0].number : NAN;
		if (!tempoTaken(bpm)) {
			*error = "takes one tempo " + tempoLimitsText() + " bpm";
			return std::nullopt;
		}
		request.kind = OscRequest::Kind::Bpm;
		request.bpm = static_cast<float>(bpm);
		return request;
	}
	if (message.path == "/emberlich/tap") {
		// Arguments are ignored. The time comes from the datagram's arrival, so two taps handled
		// in one frame keep the interval between them.
		request.kind = OscRequest::Kind::Tap;
		request.tapped = message.received;
		return request;
	}
	if (message.path == "/emberlich/preset") {
		if (message.arguments.size() != 1 || !message.arguments[0].isText() || message.arguments[0].text.empty()) {
			*error = "takes a preset's name";
			return std::nullopt;
		}
		if (!presetName(message.arguments[0].text, error))
			return std::nullopt;
		request.kind = OscRequest::Kind::Preset;
		request.preset = message.arguments[0].text;
		return request;
	}
	*error = "not an address the view answers";
	return std::nullopt;
}

}  // namespace

std::optional<OscRequest> readOscRequest(const OscMessage& message, const std::vector<host::ParamDesc>& params,
	std::string* error)
{
	std::optional<OscRequest> request = read(message, params, error);
	if (!request)
		*error = quotedInput(message.path) + ": " + *error;
	return request;
}

}  // namespace tools::live
