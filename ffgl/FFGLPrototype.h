#pragma once
// The process-wide prototype instance: made on demand to answer parameter descriptions,
// never given a GL context, destroyed by deinitialise.

#include "ffgl/FFGLPluginInfo.h"

namespace ffgl {

// Makes the prototype if absent (running the initialise hook first); FF_SUCCESS or FF_FAIL.
FFResult ensurePrototype();

// The prototype, or null before ensurePrototype succeeded.
CFFGLPlugin* prototype();

// Destroys the prototype and runs the deinitialise hook; FF_FAIL without a plugin identity.
FFResult deinitialise();

}  // namespace ffgl
