// The plugin's identity and instance factory, registered when the library loads.

#include "effect/Emberlich.h"
#include "effect/Thumbnail.h"
#include "ffgl/FFGLPluginInfo.h"

// The project's version, from CMake (cmake/PluginVersion.cmake), so the answer to code 13 and the
// Windows DLL's version resource never disagree.
#if !defined(EMBERLICH_VERSION_MAJOR) || !defined(EMBERLICH_VERSION_MINOR)
#error "EMBERLICH_VERSION_MAJOR and EMBERLICH_VERSION_MINOR come from the build"
#endif

namespace emberlich {
namespace {

FFResult createInstance(CFFGLPlugin** instance)
{
	*instance = new Emberlich();
	return FF_SUCCESS;
}

// Initialised before gPluginInfo, which copies it: one file's objects are made in the order written.
const CFFGLPluginInfo::Thumbnail kThumbnail = {thumbnailWidth, thumbnailHeight, thumbnailRgba};

const CFFGLPluginInfo::Identity kIdentity = {
	"QR7V",
	"Ixo FX Emberlich",
	2, 1,  // FFGL API version
	EMBERLICH_VERSION_MAJOR, EMBERLICH_VERSION_MINOR,  // plugin version
	FF_SOURCE_PLUGIN,
	"Volumetric burning skull, head or fire orb with flames streaming in the wind; "
	"audio- and beat-reactive, seven palettes.",
	"Ixo FX",
	&kThumbnail,
};

const CFFGLPluginInfo gPluginInfo(&createInstance, kIdentity);

}  // namespace
}  // namespace emberlich
