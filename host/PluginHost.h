#pragma once
// Typed calls into a plugin's plugMain, one per function code a host uses.
// Every failure comes back as an answer (false, null, none); nothing here throws.

#include "ffgl/FFGLAbi.h"
#include "host/ParamDesc.h"

#include <optional>
#include <string>
#include <vector>

namespace host {

// Code 13 with the texts copied, so it outlives nothing it points into.
struct ExtendedInfo {
	FFUInt32 majorVersion = 0;
	FFUInt32 minorVersion = 0;
	std::string description;
	std::string about;
};

class PluginHost {
public:
	explicit PluginHost(FFPlugMainFunc plugMain) : plugMain_(plugMain) {}

	// The raw call; an exception escaping the plugin becomes FF_FAIL.
	FFMixed call(FFUInt32 code, FFMixed input, FFInstanceID instance) const;

	// Plugin-wide: codes 0, 13, 34, 2, 10.
	std::optional<PluginInfoStruct> info() const;
	std::optional<ExtendedInfo> extendedInfo() const;
	bool initialise() const;
	bool deinitialise() const;
	// The plugin's answer for a capability number (ffcap), unchanged.
	FFUInt32 capability(FFUInt32 cap) const;

	// Parameter descriptions: codes 4, 5, 6, 15, 41, 31, 35, 36, 50.
	std::optional<FFUInt32> parameterCount() const;
	std::optional<ParamDesc> describeParameter(FFUInt32 index, std::string* error) const;
	std::optional<std::vector<ParamDesc>> describeParameters(std::string* error) const;
	// The number of the parameter named `name` in the plugin's own table; none when it has none.
	std::optional<FFUInt32> paramNumber(const std::string& name) const;

	// Per instance: codes 18, 19, 8, 9, 7, 38, 20, 23, 17. GL calls need the context current.
	// Null when the plugin refuses.
	FFInstanceID instantiate(const FFGLViewportStruct& viewport) const;
	bool deinstantiate(FFInstanceID instance) const;
	bool setParameter(FFInstanceID instance, FFUInt32 index, float value) const;
	std::optional<float> parameter(FFInstanceID instance, FFUInt32 index) const;
	std::optional<std::string> displayText(FFInstanceID instance, FFUInt32 index) const;
	bool setBeatInfo(FFInstanceID instance, float bpm, float barPhase) const;
	bool setTime(FFInstanceID instance, double seconds) const;
	bool resize(FFInstanceID instance, const FFGLViewportStruct& viewport) const;
	// One frame drawn into `hostFramebuffer`, which the caller has bound with its viewport set.
	bool processFrame(FFInstanceID instance, unsigned int hostFramebuffer) const;

private:
	bool succeeded(FFUInt32 code, FFMixed input, FFInstanceID instance) const;

	FFPlugMainFunc plugMain_;
};

}  // namespace host
