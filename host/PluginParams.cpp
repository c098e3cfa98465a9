/*
 * Builds ParamDesc records by asking the plugin for one property at a time: name, type, default,
 * range, group and, for options, each element's label and value. A missing name, type, numeric
 * default or label ends the description with an error, while a missing range or group leaves the
 * field as ParamDesc sets it. describeParameters stops at the first index that fails, so callers
 * get the full table or none.
 */
#include "host/PluginHost.h"

#include "host/PlugAnswers.h"

#include <array>

namespace host {
namespace {

// More elements than any option list a host could show: the plugin is answering garbage.
constexpr FFUInt32 kMaxElements = 4096;
constexpr FFUInt32 kMaxParameters = 4096;
constexpr std::size_t kGroupBufferSize = 256;

std::string parameterLabel(FFUInt32 index)
{
	return "parameter " + std::to_string(index);
}

}  // namespace

std::optional<FFUInt32> PluginHost::parameterCount() const
{
	const FFMixed answer = call(ffcode::GetNumParameters, ffUInt(0), nullptr);
	if (answer.UIntValue == FF_FAIL)
		return std::nullopt;
	return answer.UIntValue;
}

std::optional<ParamDesc> PluginHost::describeParameter(FFUInt32 index, std::string* error) const
{
	std::string ignored;
	std::string& message = error ? *error : ignored;
	ParamDesc desc;
	desc.index = index;

	const std::optional<std::string> name = textFromAnswer(call(ffcode::GetParameterName, ffUInt(index), nullptr));
	if (!name) {
		message = parameterLabel(index) + ": no name";
		return std::nullopt;
	}
	desc.name = *name;

	const FFMixed type = call(ffcode::GetParameterType, ffUInt(index), nullptr);
	if (type.UIntValue == FF_FAIL) {
		message = parameterLabel(index) + " (" + desc.name + "): no type";
		return std::nullopt;
	}
	desc.type = type.UIntValue;

	const FFMixed defaultAnswer = call(ffcode::GetParameterDefault, ffUInt(index), nullptr);
	// The type decides how the default's word is read: as a string pointer or as a float's bits. A
	// text default that fails becomes an empty string, but a numeric one ends the description.
	if (isTextType(desc.type)) {
		desc.defaultText = textFromAnswer(defaultAnswer).value_or("");
	} else if (defaultAnswer.UIntValue == FF_FAIL) {
		message = parameterLabel(index) + " (" + desc.name + "): no default";
		return std::nullopt;
	} else {
		desc.defaultValue = floatFromBits(defaultAnswer.UIntValue);
	}

	// Plugins without a range answer failure and mean 0..1.
	GetRangeStruct range{};
	range.parameterNumber = index;
	range.range.min = 0.0f;
	range.range.max = 1.0f;
	// The record is read back only on success; otherwise desc keeps its own 0 and 1, even if the
	// plugin wrote into the record.
	if (call(ffcode::GetRange, ffPointer(&range), nullptr).UIntValue == FF_SUCCESS) {
		desc.min = range.range.min;
		desc.max = range.range.max;
	}

	// The plugin writes no terminator: a zeroed buffer one byte longer than offered supplies it.
	std::array<char, kGroupBufferSize> group{};
	GetStringStruct groupRecord;
	groupRecord.parameterNumber = index;
	groupRecord.buffer = group.data();
	// Offers 255 of the 256 bytes, so the last one stays zero even when the plugin fills all it
	// was given.
	groupRecord.maxToWrite = static_cast<FFUInt32>(group.size() - 1);
	if (call(ffcode::GetParameterGroup, ffPointer(&groupRecord), nullptr).UIntValue == FF_SUCCESS)
		desc.group = group.data();

	if (desc.type == fftype::Option) {
		const FFUInt32 count = call(ffcode::GetNumParameterElements, ffUInt(index), nullptr).UIntValue;
		// A failed count call is caught here too, since FF_FAIL read as a number is far above
		// 4096. A count of zero passes and leaves the labels empty.
		if (count > kMaxElements) {
			message = parameterLabel(index) + " (" + desc.name + "): bad element count " + std::to_string(count);
			return std::nullopt;
		}
		for (FFUInt32 element = 0; element < count; ++element) {
			// One record serves both the label and the value call for this element.
			GetParameterElementNameStruct which;
			which.ParameterNumber = index;
			which.ElementNumber = element;
			ParamLabel label;
			const std::optional<std::string> text =
				textFromAnswer(call(ffcode::GetParameterElementName, ffPointer(&which), nullptr));
			if (!text) {
				message = parameterLabel(index) + " (" + desc.name + "): element " + std::to_string(element)
					+ " has no label";
				return std::nullopt;
			}
			label.text = *text;
			label.value = floatFromBits(call(ffcode::GetParameterElementValue, ffPointer(&which), nullptr).UIntValue);
			desc.labels.push_back(std::move(label));
		}
	}
	return desc;
}

std::optional<std::vector<ParamDesc>> PluginHost::describeParameters(std::string* error) const
{
	const std::optional<FFUInt32> count = parameterCount();
	// Checked before the reserve below, so a count of 4097 or more never sizes the vector.
	if (!count || *count > kMaxParameters) {
		if (error)
			*error = "the plugin gives no parameter count";
		return std::nullopt;
	}
	std::vector<ParamDesc> all;
	all.reserve(*count);
	for (FFUInt32 index = 0; index < *count; ++index) {
		std::optional<ParamDesc> desc = describeParameter(index, error);
		if (!desc)
			return std::nullopt;
		all.push_back(std::move(*desc));
	}
	return all;
}

}  // namespace host
