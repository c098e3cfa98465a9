// Linux: ask whichever of EGL or GLX owns the current context, then libGL / libOpenGL.
// EGL and GLX are reached through dlopen so the plugin does not pull either into a host
// that uses the other.

#include <dlfcn.h>

#include "fx/gl/GlPlatformLookup.h"

namespace fx::gl {
namespace {

using AnyFunction = void (*)();
using EglGetProcAddressFn = AnyFunction (*)(const char* name);
using EglGetCurrentContextFn = void* (*)();
using GlxGetProcAddressFn = AnyFunction (*)(const unsigned char* name);

void* openFirst(const char* first, const char* second)
{
	void* library = dlopen(first, RTLD_NOW | RTLD_LOCAL);
	if (library == nullptr && second != nullptr)
		library = dlopen(second, RTLD_NOW | RTLD_LOCAL);
	return library;
}

template <typename Function>
Function symbolIn(void* library, const char* name)
{
	if (library == nullptr)
		return nullptr;
	return reinterpret_cast<Function>(dlsym(library, name));
}

struct EglEntries {
	EglGetProcAddressFn getProcAddress = nullptr;
	EglGetCurrentContextFn getCurrentContext = nullptr;
};

const EglEntries& egl()
{
	static const EglEntries entries = [] {
		void* library = openFirst("libEGL.so.1", nullptr);
		EglEntries found;
		found.getProcAddress = symbolIn<EglGetProcAddressFn>(library, "eglGetProcAddress");
		found.getCurrentContext = symbolIn<EglGetCurrentContextFn>(library, "eglGetCurrentContext");
		return found;
	}();
	return entries;
}

GlxGetProcAddressFn glxGetProcAddress()
{
	static const GlxGetProcAddressFn entry = symbolIn<GlxGetProcAddressFn>(
		openFirst("libGLX.so.0", "libGL.so.1"), "glXGetProcAddressARB");
	return entry;
}

void* driverEntry(const char* name)
{
	const EglEntries& e = egl();
	// EGL_NO_CONTEXT is a null pointer.
	if (e.getProcAddress != nullptr && e.getCurrentContext != nullptr && e.getCurrentContext() != nullptr)
		return reinterpret_cast<void*>(e.getProcAddress(name));

	if (GlxGetProcAddressFn glx = glxGetProcAddress())
		return reinterpret_cast<void*>(glx(reinterpret_cast<const unsigned char*>(name)));
	return nullptr;
}

void* openSystemLibrary()
{
	return openFirst("libGL.so.1", "libOpenGL.so.0");
}

void* systemLibraryEntry(void* library, const char* name)
{
	return dlsym(library, name);
}

constexpr GlPlatformLookup linuxLookup{&driverEntry, &openSystemLibrary, &systemLibraryEntry};

}  // namespace

const GlPlatformLookup& platformGlLookup()
{
	return linuxLookup;
}

}  // namespace fx::gl
