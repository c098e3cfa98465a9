// A source plugin that describes itself and then refuses every instance, as a plugin does whose
// GL resources fail on a host's driver. The real plugin cannot be made to do that on demand.

#include "ffgl/FFGLAbi.h"

#include <cstring>

namespace {

PluginInfoStruct makeInfo()
{
	PluginInfoStruct info{};
	info.APIMajorVersion = 2;
	info.APIMinorVersion = 1;
	std::memcpy(info.PluginUniqueID, "NOPE", 4);
	std::memcpy(info.PluginName, "Refuses GL", 10);
	info.PluginType = FF_SOURCE_PLUGIN;
	return info;
}

const PluginInfoStruct kInfo = makeInfo();

}  // namespace

extern "C" __attribute__((visibility("default"))) FFMixed plugMain(FFUInt32 code, FFMixed, FFInstanceID)
{
	switch (code) {
	case ffcode::GetInfo: return ffPointer(&kInfo);
	case ffcode::Initialise:
	case ffcode::Deinitialise: return ffUInt(FF_SUCCESS);
	case ffcode::GetNumParameters: return ffUInt(0);
	default: return ffUInt(FF_FAIL);
	}
}
