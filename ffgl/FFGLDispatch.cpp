// plugMain: routes each host function code to the prototype or an instance and
// answers in the host's terms. No exception ever leaves this file.

#include "ffgl/FFGLExport.h"
#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPrototype.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

FFMixed fail() { return ffUInt(FF_FAIL); }
FFMixed success() { return ffUInt(FF_SUCCESS); }
FFMixed null() { return ffPointer(nullptr); }

FFMixed floatBits(float value)
{
	FFUInt32 bits;
	std::memcpy(&bits, &value, sizeof bits);
	return ffUInt(bits);
}

float floatFromBits(FFUInt32 bits)
{
	float value;
	std::memcpy(&value, &bits, sizeof value);
	return value;
}

bool isTextType(FFUInt32 type) { return type == fftype::Text || type == fftype::File; }

// The type the prototype declares for a number; a standard float for numbers it never declared,
// so that the instance's own checks answer for them.
FFUInt32 prototypeParamType(FFUInt32 index)
{
	CFFGLPlugin* prototype = ffgl::prototype();
	const FFGLParamRecord* record = prototype ? prototype->GetParamRecord(index) : nullptr;
	return record ? record->type : fftype::Standard;
}

// What a code answers when it cannot be served at all.
FFMixed failureAnswer(FFUInt32 code)
{
	switch (code) {
	case ffcode::GetInfo:
	case ffcode::GetExtendedInfo:
	case ffcode::GetParameterName:
	case ffcode::GetParameterDisplay:
	case ffcode::GetParameterElementName:
	case ffcode::GetFileExtension:
	case ffcode::GetPluginShortName:
	case ffcode::GetNumIndexEntries:
		return null();
	default:
		return fail();
	}
}

const char kEmptyText[] = "";

FFMixed instantiateGL(const FFGLViewportStruct* viewport)
{
	CFFGLPluginInfo* info = registeredPluginInfo();
	if (!viewport || !info)
		return fail();
	if (ffgl::ensurePrototype() != FF_SUCCESS)
		return fail();
	CFFGLPlugin* prototype = ffgl::prototype();

	CFFGLPlugin* created = nullptr;
	if (info->createInstance()(&created) != FF_SUCCESS || !created)
		return fail();
	std::unique_ptr<CFFGLPlugin> instance(created);

	for (FFUInt32 i = 0; i < prototype->GetNumParams(); ++i) {
		const FFGLParamRecord& record = *prototype->GetParamRecord(i);
		const FFResult applied = isTextType(record.type)
			? instance->SetTextParameter(i, record.defaultText.c_str())
			: instance->SetFloatParameter(i, record.defaultValue);
		if (applied == FF_FAIL)
			return fail();
	}

	if (instance->InitGL(viewport) != FF_SUCCESS) {
		instance->DeInitGL();
		return fail();
	}
	return ffPointer(instance.release());
}

FFMixed deinstantiateGL(CFFGLPlugin* instance)
{
	if (instance->IsConnected()) {
		instance->Disconnect();
		instance->SetConnected(false);
	}
	instance->DeInitGL();
	delete instance;
	return success();
}

FFMixed processOpenGL(CFFGLPlugin* instance, ProcessOpenGLStruct* frame)
{
	if (!frame)
		return fail();
	if (!instance->IsConnected()) {
		instance->Connect();
		instance->SetConnected(true);
	}
	return ffUInt(instance->ProcessOpenGL(frame));
}

FFMixed pluginCaps(CFFGLPlugin* prototype, FFUInt32 capability)
{
	switch (capability) {
	case ffcap::SetTime:
		return ffUInt(prototype->GetTimeSupported() ? 1 : 0);
	case ffcap::MinInputs:
		return ffUInt(prototype->GetMinInputs());
	case ffcap::MaxInputs:
		return ffUInt(prototype->GetMaxInputs());
	case ffcap::TopLeftTextureOrientation:
		return ffUInt(prototype->GetTopLeftTextureOrientation() ? 1 : 0);
	default:
		return ffUInt(0);
	}
}

// Copies a text into the host's buffer, at most maxToWrite bytes and without a terminator.
FFMixed copyToHostBuffer(const GetStringStruct* request, const std::string& text)
{
	if (!request || request->maxToWrite == 0 || !request->buffer)
		return fail();
	const std::size_t count = std::min<std::size_t>(text.size(), request->maxToWrite);
	std::memcpy(request->buffer, text.data(), count);
	return success();
}

FFMixed elementName(const CFFGLPlugin* plugin, const GetParameterElementNameStruct* request)
{
	const FFGLParamRecord* record = request ? plugin->GetParamRecord(request->ParameterNumber) : nullptr;
	if (!record)
		return null();
	if (record->type != fftype::Option)
		return request->ElementNumber == 0 ? ffPointer(kEmptyText) : null();
	if (request->ElementNumber >= record->elements.size())
		return null();
	return ffPointer(record->elements[request->ElementNumber].name.c_str());
}

FFMixed elementValue(const CFFGLPlugin* plugin, const GetParameterElementValueStruct* request)
{
	const FFGLParamRecord* record = request ? plugin->GetParamRecord(request->ParameterNumber) : nullptr;
	if (!record)
		return fail();
	if (record->type != fftype::Option)
		return floatBits(0.0f);
	if (request->ElementNumber >= record->elements.size())
		return fail();
	return floatBits(record->elements[request->ElementNumber].value);
}

FFMixed setElementValue(CFFGLPlugin* instance, const SetParameterElementValueStruct* request)
{
	FFGLParamRecord* record = request ? instance->GetParamRecord(request->ParameterNumber) : nullptr;
	if (!record || request->ElementNumber >= record->elements.size())
		return fail();
	record->elements[request->ElementNumber].value = floatFromBits(request->NewParameterValue.UIntValue);
	return success();
}

// Codes answered by the prototype, made on demand.
FFMixed prototypeCall(FFUInt32 code, FFMixed input)
{
	if (ffgl::ensurePrototype() != FF_SUCCESS) {
		if (code == ffcode::GetPluginShortName || code == ffcode::GetNumIndexEntries)
			return ffUInt(0);
		return failureAnswer(code);
	}
	CFFGLPlugin* prototype = ffgl::prototype();
	const FFUInt32 index = input.UIntValue;

	switch (code) {
	case ffcode::GetNumParameters:
		return ffUInt(prototype->GetNumParams());
	case ffcode::GetParameterName: {
		const FFGLParamRecord* record = prototype->GetParamRecord(index);
		return record ? ffPointer(record->name.c_str()) : null();
	}
	case ffcode::GetParameterDefault: {
		const FFGLParamRecord* record = prototype->GetParamRecord(index);
		if (!record)
			return fail();
		return isTextType(record->type) ? ffPointer(record->defaultText.c_str()) : floatBits(record->defaultValue);
	}
	case ffcode::GetPluginCaps:
		return pluginCaps(prototype, index);
	case ffcode::GetParameterType: {
		const FFGLParamRecord* record = prototype->GetParamRecord(index);
		return record ? ffUInt(record->type) : fail();
	}
	case ffcode::GetParameterUsage:
		return ffUInt(0);
	case ffcode::GetPluginShortName:
		return ffPointer(prototype->GetShortName());
	case ffcode::GetRange: {
		auto* request = static_cast<GetRangeStruct*>(input.PointerValue);
		if (!request)
			return fail();
		const FFGLParamRecord* record = prototype->GetParamRecord(request->parameterNumber);
		request->range.min = record ? record->min : 0.0f;
		request->range.max = record ? record->max : 1.0f;
		return success();
	}
	case ffcode::GetNumFileExtensions:
		return ffUInt(0);
	case ffcode::GetFileExtension:
		return null();
	case ffcode::GetNumIndexEntries:
		return ffUInt(0);
	case ffcode::GetIndexEntry:
		return fail();
	case ffcode::GetParameterGroup: {
		auto* request = static_cast<GetStringStruct*>(input.PointerValue);
		const FFGLParamRecord* record = request ? prototype->GetParamRecord(request->parameterNumber) : nullptr;
		return record ? copyToHostBuffer(request, record->group) : fail();
	}
	default:
		return fail();
	}
}

// Codes that describe a parameter from the given instance, or from the prototype without one.
FFMixed descriptionCall(FFUInt32 code, FFMixed input, CFFGLPlugin* instance)
{
	if (!instance) {
		if (ffgl::ensurePrototype() != FF_SUCCESS)
			return failureAnswer(code);
		instance = ffgl::prototype();
	}
	switch (code) {
	case ffcode::GetNumParameterElements: {
		const FFGLParamRecord* record = instance->GetParamRecord(input.UIntValue);
		if (!record)
			return fail();
		return ffUInt(record->type == fftype::Option ? static_cast<FFUInt32>(record->elements.size()) : 1);
	}
	case ffcode::GetParameterElementName:
		return elementName(instance, static_cast<const GetParameterElementNameStruct*>(input.PointerValue));
	case ffcode::GetParameterElementValue:
		return elementValue(instance, static_cast<const GetParameterElementValueStruct*>(input.PointerValue));
	case ffcode::GetParameterVisibility: {
		const FFGLParamRecord* record = instance->GetParamRecord(input.UIntValue);
		return ffUInt(record && !record->visible ? 0 : 1);
	}
	default:
		return fail();
	}
}

// Codes that need a live instance.
FFMixed instanceCall(FFUInt32 code, FFMixed input, CFFGLPlugin* instance)
{
	if (!instance)
		return failureAnswer(code);

	switch (code) {
	case ffcode::GetParameterDisplay:
		return ffPointer(instance->GetParameterDisplay(input.UIntValue));
	case ffcode::SetParameter: {
		auto* request = static_cast<const SetParameterStruct*>(input.PointerValue);
		if (!request)
			return fail();
		if (isTextType(prototypeParamType(request->ParameterNumber)))
			return ffUInt(instance->SetTextParameter(request->ParameterNumber,
				static_cast<const char*>(request->NewParameterValue.PointerValue)));
		return ffUInt(instance->SetFloatParameter(request->ParameterNumber,
			floatFromBits(request->NewParameterValue.UIntValue)));
	}
	case ffcode::GetParameter:
		if (isTextType(prototypeParamType(input.UIntValue)))
			return ffPointer(instance->GetTextParameter(input.UIntValue));
		return floatBits(instance->GetFloatParameter(input.UIntValue));
	case ffcode::GetInputStatus:
		return ffUInt(instance->GetInputStatus(input.UIntValue));
	case ffcode::ProcessOpenGL:
		return processOpenGL(instance, static_cast<ProcessOpenGLStruct*>(input.PointerValue));
	case ffcode::DeinstantiateGL:
		return deinstantiateGL(instance);
	case ffcode::SetTime: {
		auto* seconds = static_cast<const double*>(input.PointerValue);
		return seconds ? ffUInt(instance->SetTime(*seconds)) : fail();
	}
	case ffcode::Connect: {
		const FFResult answer = instance->Connect();
		if (answer != FF_SUCCESS)
			return ffUInt(answer);
		instance->SetConnected(true);
		return success();
	}
	case ffcode::Disconnect: {
		const FFResult answer = instance->Disconnect();
		if (answer != FF_SUCCESS)
			return ffUInt(answer);
		instance->SetConnected(false);
		return success();
	}
	case ffcode::Resize: {
		auto* viewport = static_cast<const FFGLViewportStruct*>(input.PointerValue);
		return viewport ? ffUInt(instance->Resize(viewport)) : fail();
	}
	case ffcode::SetParameterElementValue:
		return setElementValue(instance, static_cast<const SetParameterElementValueStruct*>(input.PointerValue));
	case ffcode::SetBeatInfo: {
		auto* beat = static_cast<const SetBeatinfoStruct*>(input.PointerValue);
		if (!beat)
			return fail();
		instance->SetBeatInfo(beat->bpm, beat->barPhase);
		return success();
	}
	case ffcode::SetHostInfo: {
		auto* host = static_cast<const SetHostinfoStruct*>(input.PointerValue);
		if (!host)
			return fail();
		instance->SetHostInfo(host->name, host->version);
		return success();
	}
	case ffcode::SetSampleRate:
		instance->SetSampleRate(input.UIntValue);
		return success();
	case ffcode::GetParameterEvents: {
		auto* events = static_cast<GetParamEventsStruct*>(input.PointerValue);
		if (!events)
			return fail();
		events->numEvents = 0;
		return success();
	}
	case ffcode::EnablePluginCap:
		return fail();
	case ffcode::GetParameterDisplayName: {
		auto* request = static_cast<GetStringStruct*>(input.PointerValue);
		const FFGLParamRecord* record = request ? instance->GetParamRecord(request->parameterNumber) : nullptr;
		return record ? copyToHostBuffer(request, record->displayName) : fail();
	}
	default:
		return fail();
	}
}

FFMixed dispatch(FFUInt32 code, FFMixed input, FFInstanceID instanceID)
{
	CFFGLPlugin* instance = static_cast<CFFGLPlugin*>(instanceID);
	CFFGLPluginInfo* info = registeredPluginInfo();

	switch (code) {
	case ffcode::GetInfo:
		return info ? ffPointer(info->info()) : null();
	case ffcode::GetExtendedInfo:
		return info ? ffPointer(info->extendedInfo()) : null();
	case ffcode::Deinitialise:
		return ffUInt(ffgl::deinitialise());
	case ffcode::Initialise:
		return ffUInt(ffgl::ensurePrototype());
	case ffcode::InstantiateGL:
		return instantiateGL(static_cast<const FFGLViewportStruct*>(input.PointerValue));
	case ffcode::GetThumbnail: {
		// There is no thumbnail.
		if (auto* thumbnail = static_cast<GetThumbnailStruct*>(input.PointerValue)) {
			thumbnail->width = 0;
			thumbnail->height = 0;
		}
		return fail();
	}

	case ffcode::GetNumParameters:
	case ffcode::GetParameterName:
	case ffcode::GetParameterDefault:
	case ffcode::GetPluginCaps:
	case ffcode::GetParameterType:
	case ffcode::GetParameterUsage:
	case ffcode::GetPluginShortName:
	case ffcode::GetRange:
	case ffcode::GetNumFileExtensions:
	case ffcode::GetFileExtension:
	case ffcode::GetNumIndexEntries:
	case ffcode::GetIndexEntry:
	case ffcode::GetParameterGroup:
		return prototypeCall(code, input);

	case ffcode::GetNumParameterElements:
	case ffcode::GetParameterElementName:
	case ffcode::GetParameterElementValue:
	case ffcode::GetParameterVisibility:
		return descriptionCall(code, input, instance);

	case ffcode::GetParameterDisplay:
	case ffcode::SetParameter:
	case ffcode::GetParameter:
	case ffcode::GetInputStatus:
	case ffcode::ProcessOpenGL:
	case ffcode::DeinstantiateGL:
	case ffcode::SetTime:
	case ffcode::Connect:
	case ffcode::Disconnect:
	case ffcode::Resize:
	case ffcode::SetParameterElementValue:
	case ffcode::SetBeatInfo:
	case ffcode::SetHostInfo:
	case ffcode::SetSampleRate:
	case ffcode::GetParameterEvents:
	case ffcode::EnablePluginCap:
	case ffcode::GetParameterDisplayName:
		return instanceCall(code, input, instance);

	default:
		// Older in-memory codes, unused numbers and anything beyond the last code.
		return fail();
	}
}

}  // namespace

FFGL_EXPORT FFMixed plugMain(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID)
{
	// An exception reaching the host would terminate it: answer the code's failure instead.
	try {
		return dispatch(functionCode, inputValue, instanceID);
	} catch (...) {
		return failureAnswer(functionCode);
	}
}
