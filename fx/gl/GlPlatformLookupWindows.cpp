// Windows: wglGetProcAddress knows only what the ICD adds beyond GL 1.1; the rest lives in
// opengl32.dll.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "fx/gl/GlPlatformLookup.h"

namespace fx::gl {
namespace {

void* driverEntry(const char* name)
{
	return reinterpret_cast<void*>(wglGetProcAddress(name));
}

void* openSystemLibrary()
{
	return reinterpret_cast<void*>(LoadLibraryA("opengl32.dll"));
}

void* systemLibraryEntry(void* library, const char* name)
{
	return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

constexpr GlPlatformLookup windowsLookup{&driverEntry, &openSystemLibrary, &systemLibraryEntry};

}  // namespace

const GlPlatformLookup& platformGlLookup()
{
	return windowsLookup;
}

}  // namespace fx::gl
