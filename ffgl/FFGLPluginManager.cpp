#include "ffgl/FFGLPluginManager.h"

#include <algorithm>

const FFGLParamRecord* CFFGLPluginManager::GetParamRecord(FFUInt32 index) const
{
	return index < params_.size() ? &params_[index] : nullptr;
}

FFGLParamRecord* CFFGLPluginManager::GetParamRecord(FFUInt32 index)
{
	return index < params_.size() ? &params_[index] : nullptr;
}

FFGLParamRecord& CFFGLPluginManager::recordAt(FFUInt32 index)
{
	if (index >= params_.size())
		params_.resize(static_cast<std::size_t>(index) + 1);
	return params_[index];
}

void CFFGLPluginManager::SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue)
{
	FFGLParamRecord& record = recordAt(index);
	record.name = name ? name : "";
	record.type = type;
	record.defaultValue = type == fftype::Standard ? std::clamp(defaultValue, 0.0f, 1.0f) : defaultValue;
}

void CFFGLPluginManager::SetOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 elementCount,
	float defaultValue)
{
	FFGLParamRecord& record = recordAt(index);
	record.name = name ? name : "";
	record.type = fftype::Option;
	record.defaultValue = defaultValue;
	record.elements.assign(elementCount, FFGLParamElement{});
}

void CFFGLPluginManager::SetParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name, float value)
{
	FFGLParamRecord* record = GetParamRecord(index);
	if (!record || element >= record->elements.size())
		return;
	record->elements[element].name = name ? name : "";
	record->elements[element].value = value;
}

void CFFGLPluginManager::SetParamRange(FFUInt32 index, float min, float max)
{
	if (FFGLParamRecord* record = GetParamRecord(index)) {
		record->min = min;
		record->max = max;
	}
}

void CFFGLPluginManager::SetParamGroup(FFUInt32 index, const char* group)
{
	if (FFGLParamRecord* record = GetParamRecord(index))
		record->group = group ? group : "";
}
