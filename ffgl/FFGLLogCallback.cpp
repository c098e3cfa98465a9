#include "ffgl/FFGLExport.h"
#include "ffgl/FFGLLog.h"

#include <cstdio>

namespace {
FFLogCallback gLogCallback = nullptr;
}  // namespace

FFGL_EXPORT void SetLogCallback(FFLogCallback callback)
{
	gLogCallback = callback;
}

namespace ffgl {

void logToHost(const char* text)
{
	if (gLogCallback)
		gLogCallback(text);
	else
		std::fprintf(stderr, "%s\n", text);
}

}  // namespace ffgl
