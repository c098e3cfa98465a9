#pragma once
// "--set NAME=VALUE" resolved against the parameters a plugin describes: values in the
// parameter's own units, option parameters by label or number, a colour by its three channels,
// and "NAME=A..B" for a value that moves from A to B over a render.

#include "host/ParamDesc.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// One host parameter number and the value to send it.
struct ParamValue {
	FFUInt32 index = 0;
	float value = 0.0f;
};

// A resolved setting: usually one value, three for a colour given as "R,G,B".
struct ParamSetting {
	std::string name;       // the host name, as the plugin spells it
	std::string valueText;  // as shown to the user, e.g. "Blue Flame" or "30"
	std::vector<ParamValue> values;
	// Empty for a value that holds; for a ramp, where each of `values` arrives on the last frame.
	std::vector<float> rampTo;

	bool isRamp() const { return !rampTo.empty(); }
};

// Two names or labels that are one, letters in either case: how parameters and labels are matched.
bool sameTextAnyCase(const std::string& a, const std::string& b);

// The parameter called `name`, matched without regard to case; null when there is none.
const host::ParamDesc* findParam(const std::vector<host::ParamDesc>& params, const std::string& name);

// "no parameter named 'NAME'; the parameters are ..." with every name.
std::string unknownParamMessage(const std::vector<host::ParamDesc>& params, const std::string& name);

// "Turn=30", "Palette=Blue Flame", "Shape=1", "Glow Color=0.1,0.2,0.9", "Turn=-90..90". None with
// an error that lists the names or labels to choose from, or the range, when the text does not fit.
std::optional<ParamSetting> resolveSetting(const std::vector<host::ParamDesc>& params, const std::string& text,
	std::string* error);

// The value `text` gives the parameter `desc`; the same rules as resolveSetting, without ramps.
std::optional<ParamSetting> resolveValue(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc,
	const std::string& text, std::string* error);

// Every setting in order; none with the first error.
std::optional<std::vector<ParamSetting>> resolveSettings(const std::vector<host::ParamDesc>& params,
	const std::vector<std::string>& texts, std::string* error);

// The parameter is the red channel of a colour whose green and blue follow it.
bool isColourStart(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc);

// "%g" of a float, the way values are shown in messages and labels.
std::string shortNumber(double value);

}  // namespace tools
