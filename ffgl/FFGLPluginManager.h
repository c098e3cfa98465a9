#pragma once
// The kit's parameter bookkeeping: what the host is told about each parameter
// (name, type, default, range, group, elements), plus the plugin's input counts and capabilities.

#include "ffgl/FFGLAbi.h"

#include <cstdint>
#include <string>
#include <vector>

struct FFGLParamElement {
	std::string name;
	float value = 0.0f;
};

struct FFGLParamRecord {
	std::string name;
	FFUInt32 type = fftype::Standard;
	float defaultValue = 0.0f;
	std::string defaultText;
	float min = 0.0f;
	float max = 1.0f;
	std::string group;
	std::vector<FFGLParamElement> elements;
	bool visible = true;
	FFUInt32 usage = 0;
	std::string displayName;
	std::uint64_t pendingEvents = 0;
};

class CFFGLPluginManager {
public:
	CFFGLPluginManager() = default;
	virtual ~CFFGLPluginManager() = default;
	CFFGLPluginManager(const CFFGLPluginManager&) = delete;
	CFFGLPluginManager& operator=(const CFFGLPluginManager&) = delete;

	FFUInt32 GetNumParams() const { return static_cast<FFUInt32>(params_.size()); }
	// Null for a number that was never declared.
	const FFGLParamRecord* GetParamRecord(FFUInt32 index) const;
	FFGLParamRecord* GetParamRecord(FFUInt32 index);

	FFUInt32 GetMinInputs() const { return minInputs_; }
	FFUInt32 GetMaxInputs() const { return maxInputs_; }
	bool GetTimeSupported() const { return timeSupported_; }
	bool GetTopLeftTextureOrientation() const { return topLeftTextureOrientation_; }

protected:
	// Declares a numeric parameter; a standard (type 10) default is kept clamped to [0, 1].
	void SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue);
	// Declares an option parameter with elementCount unnamed elements.
	void SetOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 elementCount, float defaultValue);
	void SetParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name, float value);
	void SetParamRange(FFUInt32 index, float min, float max);
	void SetParamGroup(FFUInt32 index, const char* group);

	void SetMinInputs(FFUInt32 n) { minInputs_ = n; }
	void SetMaxInputs(FFUInt32 n) { maxInputs_ = n; }
	void SetTimeSupported(bool on) { timeSupported_ = on; }
	void SetTopLeftTextureOrientation(bool on) { topLeftTextureOrientation_ = on; }

private:
	FFGLParamRecord& recordAt(FFUInt32 index);

	std::vector<FFGLParamRecord> params_;
	FFUInt32 minInputs_ = 0;
	FFUInt32 maxInputs_ = 0;
	bool timeSupported_ = false;
	bool topLeftTextureOrientation_ = false;
};
