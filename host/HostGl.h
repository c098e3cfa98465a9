#pragma once
// GL for the host side only, called by its GL names. On Linux GLVND's libOpenGL exports every
// core entry point and dispatches to whichever context is current, so plain prototypes are
// enough. On Windows opengl32.dll exports GL 1.1 alone: the later functions the host calls are
// defined in HostGlWindows.cpp and forward to what the driver answers for the current context.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#if defined(_WIN32)
#include <string>

namespace host {

// Asks the current context's driver for every post-1.1 function the host calls (WglContext
// does this once it is current). False with the missing names when any is not there.
bool loadHostGl(std::string* missing);

}  // namespace host
#endif
