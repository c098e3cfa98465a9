#pragma once
// EGL displays are process-wide: asking twice for the same native display gives the same
// handle, and eglTerminate ends it for everyone. Leases count users so only the last one terminates.

#include <EGL/egl.h>

#include <string>

namespace host {

// The Mesa surfaceless platform display, initialised; EGL_NO_DISPLAY with an error if unavailable.
EGLDisplay leaseSurfacelessDisplay(std::string* error);

// The default display, initialised; EGL_NO_DISPLAY with an error if unavailable.
EGLDisplay leaseDefaultDisplay(std::string* error);

// Gives a lease back; the display is terminated when its last lease returns.
void returnDisplay(EGLDisplay display);

// Readable name of an EGL error code, e.g. "EGL_BAD_MATCH".
std::string eglErrorName(EGLint code);

bool hasExtension(const char* extensionList, const char* name);

}  // namespace host
