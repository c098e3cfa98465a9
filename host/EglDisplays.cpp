/*
 * Shares EGL displays across the process by counting leases: the first lease of a display
 * initialises it and the last return terminates it. The two public lease functions differ only in
 * how they find the handle, then share one counting path. Each successful lease needs exactly one
 * returnDisplay. Helpers search extension lists and name error codes.
 */
#include "host/EglDisplays.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace host {
namespace {

// Held across eglInitialize and eglTerminate as well as the map, so one thread cannot terminate a
// display while another is taking a lease on it.
std::mutex leaseMutex;
std::map<EGLDisplay, int> leaseCounts;

EGLDisplay lease(EGLDisplay display, const char* what, std::string* error)
{
	if (display == EGL_NO_DISPLAY) {
		*error = std::string(what) + ": no display (" + eglErrorName(eglGetError()) + ")";
		return EGL_NO_DISPLAY;
	}
	std::lock_guard<std::mutex> lock(leaseMutex);
	int& count = leaseCounts[display];
	if (count == 0) {
		EGLint major = 0;
		EGLint minor = 0;
		if (!eglInitialize(display, &major, &minor)) {
			*error = std::string(what) + ": eglInitialize failed (" + eglErrorName(eglGetError()) + ")";
			// The lookup above inserted a zero entry; removing it leaves no trace of the failure,
			// and a later lease tries to initialise again.
			leaseCounts.erase(display);
			return EGL_NO_DISPLAY;
		}
	}
	++count;
	return display;
}

}  // namespace

// Matches whole names only. Looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image", the
// first hit is followed by '_' and rejected, and the search resumes after it and accepts the
// second. A null list counts as empty.
bool hasExtension(const char* extensionList, const char* name)
{
	if (!extensionList)
		return false;
	const std::size_t length = std::strlen(name);
	for (const char* at = extensionList; (at = std::strstr(at, name)) != nullptr; at += length) {
		const bool startsWord = at == extensionList || at[-1] == ' ';
		const bool endsWord = at[length] == ' ' || at[length] == '\0';
		if (startsWord && endsWord)
			return true;
	}
	return false;
}

EGLDisplay leaseSurfacelessDisplay(std::string* error)
{
	// Asking without a display gives the client extensions, or null where EGL does not support
	// them, which then reads as not offered.
	const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
	if (!hasExtension(clientExtensions, "EGL_EXT_platform_base")
		|| !hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
		*error = "surfaceless platform: not offered by this EGL";
		return EGL_NO_DISPLAY;
	}
	const auto getPlatformDisplay =
		reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
	if (!getPlatformDisplay) {
		*error = "surfaceless platform: eglGetPlatformDisplayEXT not found";
		return EGL_NO_DISPLAY;
	}
	return lease(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr),
		"surfaceless platform", error);
}

EGLDisplay leaseDefaultDisplay(std::string* error)
{
	return lease(eglGetDisplay(EGL_DEFAULT_DISPLAY), "default display", error);
}

// With two leases out, the first return only lowers the count to 1 and the second terminates the
// display. A display with no entry is ignored.
void returnDisplay(EGLDisplay display)
{
	std::lock_guard<std::mutex> lock(leaseMutex);
	const auto found = leaseCounts.find(display);
	if (found == leaseCounts.end())
		return;
	if (--found->second == 0) {
		eglTerminate(display);
		leaseCounts.erase(found);
	}
}

std::string eglErrorName(EGLint code)
{
	switch (code) {
	case EGL_SUCCESS: return "EGL_SUCCESS";
	case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
	case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
	case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
	case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
	case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
	case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
	case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
	case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
	case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
	case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
	case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
	case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
	case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
	case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
	default: break;
	}
	char text[32];
	std::snprintf(text, sizeof text, "EGL error 0x%04X", static_cast<unsigned>(code));
	return text;
}

}  // namespace host
