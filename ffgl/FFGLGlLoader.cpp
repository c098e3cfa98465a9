#include "ffgl/FFGLGlLoader.h"

#include "fx/gl/GlApi.h"

namespace ffgl {
namespace {

GlApiLoader gLoader = &fx::gl::loadGlApi;
bool gTried = false;
bool gSucceeded = false;

}  // namespace

bool ensureGlApiLoaded()
{
	if (!gTried) {
		gTried = true;
		gSucceeded = gLoader() == 0;
	}
	return gSucceeded;
}

void replaceGlApiLoader(GlApiLoader loader)
{
	gLoader = loader;
	gTried = false;
	gSucceeded = false;
}

}  // namespace ffgl
