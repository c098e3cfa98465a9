#include "ffgl/FFGLExport.h"

namespace {
// Kept for the host; this plugin writes its diagnostics to standard error instead.
FFLogCallback gLogCallback = nullptr;
}  // namespace

FFGL_EXPORT void SetLogCallback(FFLogCallback callback)
{
	gLogCallback = callback;
}
