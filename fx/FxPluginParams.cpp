// The parameter registry of FxPlugin: declaring, setting, reading and displaying values.
// Values stay in each parameter's own units; the host is told every range.

#include "fx/FxPlugin.h"

#include <cmath>
#include <cstdio>

namespace fx {
namespace {

constexpr std::size_t kDisplayBufferSize = 64;

// Only Float uses its own lower bound; options start at 0 and colour channels stay within 0 to 1.
// Fractions survive, so an option can hold 1.5.
float clampToDef(const ParamDef& def, float x)
{
	switch (def.kind) {
	case ParamKind::Float:
		return x < def.min ? def.min : std::fmin(def.max, x);
	case ParamKind::Option:
		return x < 0.0f ? 0.0f : std::fmin(def.max, x);
	default:
		return x < 0.0f ? 0.0f : std::fmin(1.0f, x);
	}
}

}  // namespace

// Grows the three lists together, so the returned id is a valid index into each of them.
// displayTexts_ is left alone here and gets its entries in finishParams.
ParamId FxPlugin::appendDef(ParamDef def, float value)
{
	// Taken before the push: the size of the list is the position the new entry will have.
	const ParamId id = static_cast<ParamId>(defs_.size());
	defs_.push_back(std::move(def));
	values_.push_back(value);
	texts_.emplace_back();
	return id;
}

// The value is stored here first because the id from appendDef is also the number under which the
// host's record is made.
ParamId FxPlugin::addFloatParam(const char* name, float defaultValue, float min, float max, const char* group)
{
	const ParamId id = appendDef(ParamDef{ParamKind::Float, name, min, max, {}}, defaultValue);
	const FFUInt32 number = static_cast<FFUInt32>(id);
	SetParamInfo(number, name, fftype::Standard, defaultValue);
	// The kit clamps a standard default to 0..1; the host must see the true one.
	GetParamRecord(number)->defaultValue = defaultValue;
	SetParamRange(number, min, max);
	if (group)
		SetParamGroup(number, group);
	return id;
}

ParamId FxPlugin::addOptionParam(const char* name, const std::vector<std::string>& labels, int defaultIndex,
	const char* group)
{
	// The highest valid index, which becomes the upper clamp: three labels give 2.
	const float last = static_cast<float>(labels.size()) - 1.0f;
	const ParamId id = appendDef(ParamDef{ParamKind::Option, name, 0.0f, last, labels},
		static_cast<float>(defaultIndex));
	const FFUInt32 number = static_cast<FFUInt32>(id);
	SetOptionParamInfo(number, name, static_cast<FFUInt32>(labels.size()), static_cast<float>(defaultIndex));
	// An element's value equals its index, so a stored value of 2 means labels[2].
	for (std::size_t i = 0; i < labels.size(); ++i)
		SetParamElementInfo(number, static_cast<FFUInt32>(i), labels[i].c_str(), static_cast<float>(i));
	if (group)
		SetParamGroup(number, group);
	return id;
}

// Returns the red channel's id. appendDef numbers in sequence, so green is that id plus 1 and blue
// plus 2; nothing may be declared between the three.
ParamId FxPlugin::addColorParam(const char* name, float red, float green, float blue, const char* group)
{
	struct Channel {
		ParamKind kind;
		FFUInt32 type;
		const char* suffix;
		float value;
	};
	const Channel channels[] = {
		{ParamKind::ColorRed, fftype::Red, "", red},
		{ParamKind::ColorGreen, fftype::Green, "_green", green},
		{ParamKind::ColorBlue, fftype::Blue, "_blue", blue},
	};
	const ParamId first = static_cast<ParamId>(defs_.size());
	for (const Channel& channel : channels) {
		const std::string channelName = std::string(name) + channel.suffix;
		const ParamId id = appendDef(ParamDef{channel.kind, channelName, 0.0f, 1.0f, {}}, channel.value);
		const FFUInt32 number = static_cast<FFUInt32>(id);
		SetParamInfo(number, channelName.c_str(), channel.type, channel.value);
		if (group)
			SetParamGroup(number, group);
	}
	return first;
}

// Must follow the last declaration: a parameter added afterwards has no display entry, and
// GetParameterDisplay returns null for it.
void FxPlugin::finishParams()
{
	// Display texts are formatted in place every request; reserve once so that never allocates.
	displayTexts_.assign(values_.size(), std::string());
	for (std::string& text : displayTexts_)
		text.reserve(kDisplayBufferSize);
}

// A non-finite value or unknown index fails and leaves the stored value as it was. A finite value
// out of range is clamped and still reported as success.
FFResult FxPlugin::SetFloatParameter(FFUInt32 index, float value)
{
	if (index >= values_.size() || !std::isfinite(value))
		return FF_FAIL;
	values_[index] = clampToDef(defs_[index], value);
	return FF_SUCCESS;
}

float FxPlugin::GetFloatParameter(FFUInt32 index)
{
	return index < values_.size() ? values_[index] : 0.0f;
}

FFResult FxPlugin::SetTextParameter(FFUInt32, const char*)
{
	// No parameter of this framework holds text.
	return FF_FAIL;
}

// A valid index yields a pointer to an empty string, not null, since appendDef adds an empty text
// for each parameter and SetTextParameter stores nothing.
char* FxPlugin::GetTextParameter(FFUInt32 index)
{
	return index < texts_.size() ? texts_[index].data() : nullptr;
}

// The returned pointer belongs to the plugin, and its characters change with the next request for
// the same index, so a caller that needs the text longer must copy it.
char* FxPlugin::GetParameterDisplay(FFUInt32 index)
{
	if (index >= values_.size() || index >= displayTexts_.size())
		return nullptr;
	const ParamDef& def = defs_[index];
	std::string& text = displayTexts_[index];

	if (def.kind == ParamKind::Option) {
		// Adding a half before truncating rounds to the nearest label: 1.4 shows label 1 and 1.5
		// shows label 2.
		const long label = static_cast<long>(values_[index] + 0.5f);
		if (label >= 0 && static_cast<std::size_t>(label) < def.labels.size())
			text.assign(def.labels[static_cast<std::size_t>(label)]);
		else
			text.clear();
	} else {
		char buffer[kDisplayBufferSize];
		// Two decimals for display only; a stored 0.256 reads 0.26 but keeps its full value.
		std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(values_[index]));
		text.assign(buffer);
	}
	return text.data();
}

}  // namespace fx
