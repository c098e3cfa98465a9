// plugMain: one table row per host function code says who serves it, the handler that answers
// and what it answers when it cannot be served. No exception ever leaves this file.

#include "ffgl/FFGLExport.h"
#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPrototype.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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

// Copies a text into the host's buffer, at most maxToWrite bytes and without a terminator.
FFMixed copyToHostBuffer(const GetStringStruct* request, const std::string& text)
{
	if (!request || request->maxToWrite == 0 || !request->buffer)
		return fail();
	const std::size_t count = std::min<std::size_t>(text.size(), request->maxToWrite);
	std::memcpy(request->buffer, text.data(), count);
	return success();
}

const char kEmptyText[] = "";

// The handlers, in code order. `plugin` is what the code's row picked: null for the module's
// own codes, else the instance or the prototype, never null.

FFMixed pluginInfo(CFFGLPlugin*, FFMixed)
{
	const CFFGLPluginInfo* info = registeredPluginInfo();
	return info ? ffPointer(info->info()) : null();
}

FFMixed deinitialise(CFFGLPlugin*, FFMixed) { return ffUInt(ffgl::deinitialise()); }

FFMixed numParameters(CFFGLPlugin* prototype, FFMixed) { return ffUInt(prototype->GetNumParams()); }

FFMixed parameterName(CFFGLPlugin* prototype, FFMixed input)
{
	const FFGLParamRecord* record = prototype->GetParamRecord(input.UIntValue);
	return record ? ffPointer(record->name.c_str()) : null();
}

FFMixed parameterDefault(CFFGLPlugin* prototype, FFMixed input)
{
	const FFGLParamRecord* record = prototype->GetParamRecord(input.UIntValue);
	if (!record)
		return fail();
	return isTextType(record->type) ? ffPointer(record->defaultText.c_str()) : floatBits(record->defaultValue);
}

FFMixed parameterDisplay(CFFGLPlugin* instance, FFMixed input)
{
	return ffPointer(instance->GetParameterDisplay(input.UIntValue));
}

FFMixed setParameter(CFFGLPlugin* instance, FFMixed input)
{
	const auto* request = static_cast<const SetParameterStruct*>(input.PointerValue);
	if (!request)
		return fail();
	if (isTextType(prototypeParamType(request->ParameterNumber)))
		return ffUInt(instance->SetTextParameter(request->ParameterNumber,
			static_cast<const char*>(request->NewParameterValue.PointerValue)));
	return ffUInt(instance->SetFloatParameter(request->ParameterNumber,
		floatFromBits(request->NewParameterValue.UIntValue)));
}

FFMixed parameter(CFFGLPlugin* instance, FFMixed input)
{
	if (isTextType(prototypeParamType(input.UIntValue)))
		return ffPointer(instance->GetTextParameter(input.UIntValue));
	return floatBits(instance->GetFloatParameter(input.UIntValue));
}

FFMixed pluginCaps(CFFGLPlugin* prototype, FFMixed input)
{
	switch (input.UIntValue) {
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

FFMixed pluginExtendedInfo(CFFGLPlugin*, FFMixed)
{
	const CFFGLPluginInfo* info = registeredPluginInfo();
	return info ? ffPointer(info->extendedInfo()) : null();
}

FFMixed parameterType(CFFGLPlugin* prototype, FFMixed input)
{
	const FFGLParamRecord* record = prototype->GetParamRecord(input.UIntValue);
	return record ? ffUInt(record->type) : fail();
}

FFMixed inputStatus(CFFGLPlugin* instance, FFMixed input) { return ffUInt(instance->GetInputStatus(input.UIntValue)); }

FFMixed processOpenGL(CFFGLPlugin* instance, FFMixed input)
{
	auto* frame = static_cast<ProcessOpenGLStruct*>(input.PointerValue);
	if (!frame)
		return fail();
	if (!instance->IsConnected()) {
		instance->Connect();
		instance->SetConnected(true);
	}
	return ffUInt(instance->ProcessOpenGL(frame));
}

FFMixed instantiateGL(CFFGLPlugin*, FFMixed input)
{
	const auto* viewport = static_cast<const FFGLViewportStruct*>(input.PointerValue);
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

FFMixed deinstantiateGL(CFFGLPlugin* instance, FFMixed)
{
	if (instance->IsConnected()) {
		instance->Disconnect();
		instance->SetConnected(false);
	}
	instance->DeInitGL();
	delete instance;
	return success();
}

FFMixed setTime(CFFGLPlugin* instance, FFMixed input)
{
	const auto* seconds = static_cast<const double*>(input.PointerValue);
	return seconds ? ffUInt(instance->SetTime(*seconds)) : fail();
}

FFMixed connect(CFFGLPlugin* instance, FFMixed)
{
	const FFResult answer = instance->Connect();
	if (answer != FF_SUCCESS)
		return ffUInt(answer);
	instance->SetConnected(true);
	return success();
}

FFMixed disconnect(CFFGLPlugin* instance, FFMixed)
{
	const FFResult answer = instance->Disconnect();
	if (answer != FF_SUCCESS)
		return ffUInt(answer);
	instance->SetConnected(false);
	return success();
}

FFMixed resize(CFFGLPlugin* instance, FFMixed input)
{
	const auto* viewport = static_cast<const FFGLViewportStruct*>(input.PointerValue);
	return viewport ? ffUInt(instance->Resize(viewport)) : fail();
}

FFMixed numParameterElements(CFFGLPlugin* plugin, FFMixed input)
{
	const FFGLParamRecord* record = plugin->GetParamRecord(input.UIntValue);
	if (!record)
		return fail();
	return ffUInt(record->type == fftype::Option ? static_cast<FFUInt32>(record->elements.size()) : 1);
}

FFMixed zero(CFFGLPlugin*, FFMixed) { return ffUInt(0); }

FFMixed shortName(CFFGLPlugin* prototype, FFMixed) { return ffPointer(prototype->GetShortName()); }

FFMixed initialise(CFFGLPlugin*, FFMixed) { return ffUInt(ffgl::ensurePrototype()); }

FFMixed elementName(CFFGLPlugin* plugin, FFMixed input)
{
	const auto* request = static_cast<const GetParameterElementNameStruct*>(input.PointerValue);
	const FFGLParamRecord* record = request ? plugin->GetParamRecord(request->ParameterNumber) : nullptr;
	if (!record)
		return null();
	if (record->type != fftype::Option)
		return request->ElementNumber == 0 ? ffPointer(kEmptyText) : null();
	if (request->ElementNumber >= record->elements.size())
		return null();
	return ffPointer(record->elements[request->ElementNumber].name.c_str());
}

FFMixed elementValue(CFFGLPlugin* plugin, FFMixed input)
{
	const auto* request = static_cast<const GetParameterElementValueStruct*>(input.PointerValue);
	const FFGLParamRecord* record = request ? plugin->GetParamRecord(request->ParameterNumber) : nullptr;
	if (!record)
		return fail();
	if (record->type != fftype::Option)
		return floatBits(0.0f);
	if (request->ElementNumber >= record->elements.size())
		return fail();
	return floatBits(record->elements[request->ElementNumber].value);
}

FFMixed setElementValue(CFFGLPlugin* instance, FFMixed input)
{
	const auto* request = static_cast<const SetParameterElementValueStruct*>(input.PointerValue);
	FFGLParamRecord* record = request ? instance->GetParamRecord(request->ParameterNumber) : nullptr;
	if (!record || request->ElementNumber >= record->elements.size())
		return fail();
	record->elements[request->ElementNumber].value = floatFromBits(request->NewParameterValue.UIntValue);
	return success();
}

FFMixed setBeatInfo(CFFGLPlugin* instance, FFMixed input)
{
	const auto* beat = static_cast<const SetBeatinfoStruct*>(input.PointerValue);
	if (!beat)
		return fail();
	instance->SetBeatInfo(beat->bpm, beat->barPhase);
	return success();
}

FFMixed setHostInfo(CFFGLPlugin* instance, FFMixed input)
{
	const auto* host = static_cast<const SetHostinfoStruct*>(input.PointerValue);
	if (!host)
		return fail();
	instance->SetHostInfo(host->name, host->version);
	return success();
}

FFMixed setSampleRate(CFFGLPlugin* instance, FFMixed input)
{
	instance->SetSampleRate(input.UIntValue);
	return success();
}

FFMixed range(CFFGLPlugin* prototype, FFMixed input)
{
	auto* request = static_cast<GetRangeStruct*>(input.PointerValue);
	if (!request)
		return fail();
	const FFGLParamRecord* record = prototype->GetParamRecord(request->parameterNumber);
	request->range.min = record ? record->min : 0.0f;
	request->range.max = record ? record->max : 1.0f;
	return success();
}

// A host asks twice: with no pixel pointer to learn the size, then with a buffer of width *
// height * 4 bytes, which gets the picture's RGBA bytes, rows top to bottom.
FFMixed thumbnail(CFFGLPlugin*, FFMixed input)
{
	auto* request = static_cast<GetThumbnailStruct*>(input.PointerValue);
	if (!request)
		return fail();
	const CFFGLPluginInfo* info = registeredPluginInfo();
	const CFFGLPluginInfo::Thumbnail* picture = info ? info->thumbnail() : nullptr;
	if (!picture) {
		request->width = 0;
		request->height = 0;
		return fail();
	}
	request->width = picture->width;
	request->height = picture->height;
	if (request->rgbaPixelBuffer)
		std::memcpy(request->rgbaPixelBuffer, picture->rgba, std::size_t{picture->width} * picture->height * 4u);
	return success();
}

FFMixed answerNull(CFFGLPlugin*, FFMixed) { return null(); }

FFMixed parameterVisibility(CFFGLPlugin* plugin, FFMixed input)
{
	const FFGLParamRecord* record = plugin->GetParamRecord(input.UIntValue);
	return ffUInt(record && !record->visible ? 0 : 1);
}

FFMixed parameterEvents(CFFGLPlugin*, FFMixed input)
{
	auto* events = static_cast<GetParamEventsStruct*>(input.PointerValue);
	if (!events)
		return fail();
	events->numEvents = 0;
	return success();
}

FFMixed answerFail(CFFGLPlugin*, FFMixed) { return fail(); }

FFMixed parameterGroup(CFFGLPlugin* prototype, FFMixed input)
{
	const auto* request = static_cast<const GetStringStruct*>(input.PointerValue);
	const FFGLParamRecord* record = request ? prototype->GetParamRecord(request->parameterNumber) : nullptr;
	return record ? copyToHostBuffer(request, record->group) : fail();
}

FFMixed parameterDisplayName(CFFGLPlugin* instance, FFMixed input)
{
	const auto* request = static_cast<const GetStringStruct*>(input.PointerValue);
	const FFGLParamRecord* record = request ? instance->GetParamRecord(request->parameterNumber) : nullptr;
	return record ? copyToHostBuffer(request, record->displayName) : fail();
}

// Who serves a code.
enum class Target {
	None,                 // the module itself; the handler gets no plugin
	Prototype,            // the prototype, made on demand
	Instance,             // the instance the host names; without one the code fails
	InstanceOrPrototype,  // the instance the host names, else the prototype
};

// The answer when a code cannot be served: no instance, no prototype, or an exception.
enum class Failure {
	Fail,  // FF_FAIL
	Null,  // a zero word: a null pointer, or no entries for a count
};

struct Route {
	FFUInt32 code;
	Target target;
	FFMixed (*handler)(CFFGLPlugin* plugin, FFMixed input);
	Failure failure;
};

// One row per code the plugin answers, in code order. The older in-memory codes, unused
// numbers and anything beyond the last code have no row and fail.
constexpr Route kRoutes[] = {
	{ffcode::GetInfo, Target::None, &pluginInfo, Failure::Null},
	{ffcode::Deinitialise, Target::None, &deinitialise, Failure::Fail},
	{ffcode::GetNumParameters, Target::Prototype, &numParameters, Failure::Fail},
	{ffcode::GetParameterName, Target::Prototype, &parameterName, Failure::Null},
	{ffcode::GetParameterDefault, Target::Prototype, &parameterDefault, Failure::Fail},
	{ffcode::GetParameterDisplay, Target::Instance, &parameterDisplay, Failure::Null},
	{ffcode::SetParameter, Target::Instance, &setParameter, Failure::Fail},
	{ffcode::GetParameter, Target::Instance, &parameter, Failure::Fail},
	{ffcode::GetPluginCaps, Target::Prototype, &pluginCaps, Failure::Fail},
	{ffcode::GetExtendedInfo, Target::None, &pluginExtendedInfo, Failure::Null},
	{ffcode::GetParameterType, Target::Prototype, &parameterType, Failure::Fail},
	{ffcode::GetInputStatus, Target::Instance, &inputStatus, Failure::Fail},
	{ffcode::ProcessOpenGL, Target::Instance, &processOpenGL, Failure::Fail},
	{ffcode::InstantiateGL, Target::None, &instantiateGL, Failure::Fail},
	{ffcode::DeinstantiateGL, Target::Instance, &deinstantiateGL, Failure::Fail},
	{ffcode::SetTime, Target::Instance, &setTime, Failure::Fail},
	{ffcode::Connect, Target::Instance, &connect, Failure::Fail},
	{ffcode::Disconnect, Target::Instance, &disconnect, Failure::Fail},
	{ffcode::Resize, Target::Instance, &resize, Failure::Fail},
	{ffcode::GetNumParameterElements, Target::InstanceOrPrototype, &numParameterElements, Failure::Fail},
	{ffcode::GetParameterUsage, Target::Prototype, &zero, Failure::Fail},
	{ffcode::GetPluginShortName, Target::Prototype, &shortName, Failure::Null},
	{ffcode::Initialise, Target::None, &initialise, Failure::Fail},
	{ffcode::GetParameterElementName, Target::InstanceOrPrototype, &elementName, Failure::Null},
	{ffcode::GetParameterElementValue, Target::InstanceOrPrototype, &elementValue, Failure::Fail},
	{ffcode::SetParameterElementValue, Target::Instance, &setElementValue, Failure::Fail},
	{ffcode::SetBeatInfo, Target::Instance, &setBeatInfo, Failure::Fail},
	{ffcode::SetHostInfo, Target::Instance, &setHostInfo, Failure::Fail},
	{ffcode::SetSampleRate, Target::Instance, &setSampleRate, Failure::Fail},
	{ffcode::GetRange, Target::Prototype, &range, Failure::Fail},
	{ffcode::GetThumbnail, Target::None, &thumbnail, Failure::Fail},
	{ffcode::GetNumFileExtensions, Target::Prototype, &zero, Failure::Fail},
	{ffcode::GetFileExtension, Target::Prototype, &answerNull, Failure::Null},
	{ffcode::GetParameterVisibility, Target::InstanceOrPrototype, &parameterVisibility, Failure::Fail},
	{ffcode::GetParameterEvents, Target::Instance, &parameterEvents, Failure::Fail},
	{ffcode::GetNumIndexEntries, Target::Prototype, &zero, Failure::Null},
	{ffcode::GetIndexEntry, Target::Prototype, &answerFail, Failure::Fail},
	{ffcode::EnablePluginCap, Target::Instance, &answerFail, Failure::Fail},
	{ffcode::GetParameterGroup, Target::Prototype, &parameterGroup, Failure::Fail},
	{ffcode::GetParameterDisplayName, Target::Instance, &parameterDisplayName, Failure::Fail},
};

constexpr bool inStrictCodeOrder()
{
	for (std::size_t row = 1; row < std::size(kRoutes); ++row)
		if (kRoutes[row - 1].code >= kRoutes[row].code)
			return false;
	return true;
}
static_assert(inStrictCodeOrder(), "one row per code, in code order");

const Route* routeFor(FFUInt32 code)
{
	const Route* end = std::end(kRoutes);
	const Route* row = std::lower_bound(std::begin(kRoutes), end, code,
		[](const Route& route, FFUInt32 wanted) { return route.code < wanted; });
	return row != end && row->code == code ? row : nullptr;
}

FFMixed failureAnswer(const Route* route)
{
	return route && route->failure == Failure::Null ? null() : fail();
}

// The plugin the row's target names; null when there is none to serve the code.
CFFGLPlugin* targetOf(const Route& route, FFInstanceID instanceID)
{
	CFFGLPlugin* instance = static_cast<CFFGLPlugin*>(instanceID);
	if (route.target == Target::Instance || (route.target == Target::InstanceOrPrototype && instance))
		return instance;
	return ffgl::ensurePrototype() == FF_SUCCESS ? ffgl::prototype() : nullptr;
}

FFMixed dispatch(FFUInt32 code, FFMixed input, FFInstanceID instanceID)
{
	const Route* route = routeFor(code);
	if (!route)
		return fail();
	if (route->target == Target::None)
		return route->handler(nullptr, input);
	CFFGLPlugin* plugin = targetOf(*route, instanceID);
	return plugin ? route->handler(plugin, input) : failureAnswer(route);
}

}  // namespace

FFGL_EXPORT FFMixed plugMain(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID)
{
	// An exception reaching the host would terminate it: answer the code's failure instead.
	try {
		return dispatch(functionCode, inputValue, instanceID);
	} catch (...) {
		return failureAnswer(routeFor(functionCode));
	}
}
