// The plugin's identity and instance factory, registered when the library loads.

#include "effect/Emberlich.h"
#include "ffgl/FFGLPluginInfo.h"

namespace emberlich {
namespace {

FFResult createInstance(CFFGLPlugin** instance)
{
	*instance = new Emberlich();
	return FF_SUCCESS;
}

const CFFGLPluginInfo::Identity kIdentity = {
	"QR7V",
	"Ixo FX Emberlich",
	2, 1,  // FFGL API version
	1, 0,  // plugin version
	FF_SOURCE_PLUGIN,
	"Volumetric burning skull, head or fire orb with flames streaming in the wind; "
	"audio- and beat-reactive, seven palettes.",
	"Ixo FX",
};

const CFFGLPluginInfo gPluginInfo(&createInstance, kIdentity);

}  // namespace
}  // namespace emberlich
