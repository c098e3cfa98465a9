#pragma once
// The GL entry points are resolved once per process, at the first instantiation with GL.

#include <cstdint>

namespace ffgl {

// Answers 0 when every entry point resolved.
using GlApiLoader = std::int32_t (*)();

// True when the entry points are (now, or from an earlier call) resolved. Loads at most once:
// after a failed load every later call answers false without trying again.
bool ensureGlApiLoaded();

// Swaps in another loader and forgets earlier attempts; for tests of the failure paths.
void replaceGlApiLoader(GlApiLoader loader);

}  // namespace ffgl
