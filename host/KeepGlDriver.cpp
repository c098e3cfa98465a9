/*
 * Opens the driver named at build time once, through a static initialiser, and never closes it.
 */
#include "host/KeepGlDriver.h"

#ifdef EMBERLICH_KEEP_GL_DRIVER
#include <dlfcn.h>
#endif

namespace host {

void keepGlDriverLoaded()
{
#ifdef EMBERLICH_KEEP_GL_DRIVER
	static void* const driver = dlopen(EMBERLICH_KEEP_GL_DRIVER, RTLD_NOW | RTLD_NODELETE);
	(void)driver;
#endif
}

}  // namespace host
