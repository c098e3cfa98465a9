/*
 * Wraps a plugin's single entry point in typed calls. The methods pack their argument into an
 * FFMixed word, go through call(), and decode the returned word as a status, a plain number, a
 * float's bits or a pointer. Records sent by pointer are locals or the caller's own, so they are
 * good only until the call returns. The instance from instantiate goes into the per-instance calls
 * until deinstantiate ends it.
 */
#include "host/PluginHost.h"

#include "host/PlugAnswers.h"

namespace host {

FFMixed PluginHost::call(FFUInt32 code, FFMixed input, FFInstanceID instance) const
{
	// A null entry point answers like a plugin that refuses, so callers have one failure path.
	if (!plugMain_)
		return ffUInt(FF_FAIL);
	try {
		return plugMain_(code, input, instance);
	} catch (...) {
		return ffUInt(FF_FAIL);
	}
}

bool PluginHost::succeeded(FFUInt32 code, FFMixed input, FFInstanceID instance) const
{
	// A status is a u32 in the low half, so only that half is compared.
	return call(code, input, instance).UIntValue == FF_SUCCESS;
}

std::optional<PluginInfoStruct> PluginHost::info() const
{
	const FFMixed answer = call(ffcode::GetInfo, ffUInt(0), nullptr);
	if (!answer.PointerValue || isFailWord(answer))
		return std::nullopt;
	return *static_cast<const PluginInfoStruct*>(answer.PointerValue);
}

std::optional<ExtendedInfo> PluginHost::extendedInfo() const
{
	const FFMixed answer = call(ffcode::GetExtendedInfo, ffUInt(0), nullptr);
	if (!answer.PointerValue || isFailWord(answer))
		return std::nullopt;
	const auto* record = static_cast<const PluginExtendedInfoStruct*>(answer.PointerValue);
	ExtendedInfo copy;
	copy.majorVersion = record->PluginMajorVersion;
	copy.minorVersion = record->PluginMinorVersion;
	// A null or failed text becomes an empty string here; it does not fail the whole record.
	copy.description = textFromAnswer(ffPointer(record->Description)).value_or("");
	copy.about = textFromAnswer(ffPointer(record->About)).value_or("");
	return copy;
}

bool PluginHost::initialise() const
{
	return succeeded(ffcode::Initialise, ffUInt(0), nullptr);
}

bool PluginHost::deinitialise() const
{
	return succeeded(ffcode::Deinitialise, ffUInt(0), nullptr);
}

FFUInt32 PluginHost::capability(FFUInt32 cap) const
{
	return call(ffcode::GetPluginCaps, ffUInt(cap), nullptr).UIntValue;
}

FFInstanceID PluginHost::instantiate(const FFGLViewportStruct& viewport) const
{
	const FFMixed answer = call(ffcode::InstantiateGL, ffPointer(&viewport), nullptr);
	// A null answer also comes out as null below, so callers see both refusals alike.
	if (isFailWord(answer))
		return nullptr;
	return answer.PointerValue;
}

bool PluginHost::deinstantiate(FFInstanceID instance) const
{
	return succeeded(ffcode::DeinstantiateGL, ffUInt(0), instance);
}

bool PluginHost::setParameter(FFInstanceID instance, FFUInt32 index, float value) const
{
	SetParameterStruct record;
	record.ParameterNumber = index;
	record.NewParameterValue = ffFloat(value);
	return succeeded(ffcode::SetParameter, ffPointer(&record), instance);
}

std::optional<float> PluginHost::parameter(FFInstanceID instance, FFUInt32 index) const
{
	const FFMixed answer = call(ffcode::GetParameter, ffUInt(index), instance);
	// FF_FAIL's bits are a NaN no parameter holds.
	if (answer.UIntValue == FF_FAIL)
		return std::nullopt;
	// The low half is reinterpreted, not converted: 0x3F000000 comes back as 0.5.
	return floatFromBits(answer.UIntValue);
}

std::optional<std::string> PluginHost::displayText(FFInstanceID instance, FFUInt32 index) const
{
	return textFromAnswer(call(ffcode::GetParameterDisplay, ffUInt(index), instance));
}

bool PluginHost::setBeatInfo(FFInstanceID instance, float bpm, float barPhase) const
{
	SetBeatinfoStruct record;
	record.bpm = bpm;
	record.barPhase = barPhase;
	return succeeded(ffcode::SetBeatInfo, ffPointer(&record), instance);
}

bool PluginHost::setTime(FFInstanceID instance, double seconds) const
{
	// Seconds are a double, too wide for the low-half float form, so the address of this by-value
	// argument is sent instead.
	return succeeded(ffcode::SetTime, ffPointer(&seconds), instance);
}

bool PluginHost::resize(FFInstanceID instance, const FFGLViewportStruct& viewport) const
{
	return succeeded(ffcode::Resize, ffPointer(&viewport), instance);
}

bool PluginHost::processFrame(FFInstanceID instance, unsigned int hostFramebuffer) const
{
	ProcessOpenGLStruct record;
	// No input textures are offered: the count is zero and the list null.
	record.numInputTextures = 0;
	record.inputTextures = nullptr;
	record.HostFBO = hostFramebuffer;
	return succeeded(ffcode::ProcessOpenGL, ffPointer(&record), instance);
}

std::optional<FFUInt32> PluginHost::paramNumber(const std::string& name) const
{
	std::string error;
	// Asks the plugin for its whole table on each lookup. One parameter that cannot be described
	// makes the lookup give none, whatever the name; among duplicate names the lowest index wins.
	const std::optional<std::vector<ParamDesc>> params = describeParameters(&error);
	if (params) {
		for (const ParamDesc& desc : *params) {
			if (desc.name == name)
				return desc.index;
		}
	}
	return std::nullopt;
}

}  // namespace host
