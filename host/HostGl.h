#pragma once
// GL for the host side only. GLVND's libOpenGL exports every core entry point and dispatches
// to whichever context is current, so plain prototypes are enough; no loader is needed.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
