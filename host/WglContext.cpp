/*
 * Creates a hidden window, gives its device context a pixel format, makes a GL context of the
 * requested version current on it, then resolves the GL functions the host calls. The object is
 * filled step by step, so when create returns early the destructor undoes just the steps that were
 * reached. Debug logging comes last, and both installing and removing it happen with the context
 * current.
 */
#include "host/WglContext.h"

#include "host/GlDebugLog.h"
#include "host/HostGl.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <GL/wglext.h>

namespace host {
namespace {

constexpr const char* kWindowClass = "EmberlichHostGlWindow";
// Any size will do: drawing goes to host framebuffers.
constexpr int kWindowSize = 16;

// Call this straight after the failing function, before another Windows call replaces the thread's
// last error.
std::string lastErrorText(const char* what)
{
	return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

bool registerWindowClass(std::string* error)
{
	// A class name can be registered only once per module, so the static runs this a single time
	// and later calls reuse its result.
	static const bool registered = [] {
		WNDCLASSA windowClass = {};
		// Own device context: the pixel format set on it stays for the window's life.
		windowClass.style = CS_OWNDC;
		windowClass.lpfnWndProc = DefWindowProcA;
		windowClass.hInstance = GetModuleHandleA(nullptr);
		windowClass.lpszClassName = kWindowClass;
		return RegisterClassA(&windowClass) != 0;
	}();
	if (!registered)
		*error = lastErrorText("RegisterClass");
	return registered;
}

bool setPixelFormat(HDC deviceContext, std::string* error)
{
	PIXELFORMATDESCRIPTOR wanted = {};
	wanted.nSize = sizeof wanted;
	wanted.nVersion = 1;
	wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
	wanted.iPixelType = PFD_TYPE_RGBA;
	wanted.cColorBits = 32;
	wanted.cAlphaBits = 8;
	wanted.iLayerType = PFD_MAIN_PLANE;
	// Picks the closest format the device offers, which need not match every wanted field; zero
	// means failure.
	const int format = ChoosePixelFormat(deviceContext, &wanted);
	if (format == 0) {
		*error = lastErrorText("ChoosePixelFormat");
		return false;
	}
	if (!SetPixelFormat(deviceContext, format, &wanted)) {
		*error = lastErrorText("SetPixelFormat");
		return false;
	}
	return true;
}

// The legacy context exists only to ask for wglCreateContextAttribsARB, which needs one current.
HGLRC createRequestedContext(HDC deviceContext, const GlContextOptions& options, std::string* error)
{
	HGLRC legacy = wglCreateContext(deviceContext);
	if (!legacy || !wglMakeCurrent(deviceContext, legacy)) {
		*error = lastErrorText("legacy wglCreateContext");
		if (legacy)
			wglDeleteContext(legacy);
		return nullptr;
	}
	// Looked up while the legacy context is current, and called below before that context is
	// deleted.
	const auto createContextAttribs = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
		reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
	HGLRC made = nullptr;
	if (!createContextAttribs) {
		*error = "the driver has no wglCreateContextAttribsARB";
	} else {
		// Name and value pairs ended by a single zero. Version 4.1 core without debug gives major
		// 4, minor 1, the core profile bit and flags 0.
		const int attributes[] = {
			WGL_CONTEXT_MAJOR_VERSION_ARB, options.majorVersion,
			WGL_CONTEXT_MINOR_VERSION_ARB, options.minorVersion,
			WGL_CONTEXT_PROFILE_MASK_ARB,
			options.coreProfile ? WGL_CONTEXT_CORE_PROFILE_BIT_ARB : WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
			WGL_CONTEXT_FLAGS_ARB, options.debug ? WGL_CONTEXT_DEBUG_BIT_ARB : 0,
			0,
		};
		made = createContextAttribs(deviceContext, nullptr, attributes);
		if (!made)
			*error = "wglCreateContextAttribsARB for OpenGL " + std::to_string(options.majorVersion) + "."
				+ std::to_string(options.minorVersion) + " failed (error " + std::to_string(GetLastError()) + ")";
	}
	// Success and failure both pass here, so the legacy context is gone before the new one is made
	// current.
	wglMakeCurrent(nullptr, nullptr);
	wglDeleteContext(legacy);
	if (made && !wglMakeCurrent(deviceContext, made)) {
		*error = lastErrorText("wglMakeCurrent");
		// No WglContext owns this context yet, so it has to be deleted here.
		wglDeleteContext(made);
		return nullptr;
	}
	return made;
}

}  // namespace

std::unique_ptr<WglContext> WglContext::create(const GlContextOptions& options, std::string* error)
{
	std::string ignored;
	std::string& message = error ? *error : ignored;
	if (!registerWindowClass(&message))
		return nullptr;

	std::unique_ptr<WglContext> made(new WglContext());
	// Never shown: WS_POPUP without WS_VISIBLE.
	HWND window = CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, kWindowSize, kWindowSize, nullptr, nullptr,
		GetModuleHandleA(nullptr), nullptr);
	if (!window) {
		message = lastErrorText("CreateWindow");
		return nullptr;
	}
	// Stored before the next step can fail, so an early return still destroys the window.
	made->window_ = window;
	HDC deviceContext = GetDC(window);
	made->deviceContext_ = deviceContext;
	if (!deviceContext) {
		message = lastErrorText("GetDC");
		return nullptr;
	}
	if (!setPixelFormat(deviceContext, &message))
		return nullptr;
	HGLRC context = createRequestedContext(deviceContext, options, &message);
	if (!context)
		return nullptr;
	made->context_ = context;

	std::string missing;
	// Needs the context that createRequestedContext left current. Until this succeeds the host's
	// GL forwarders may hold null pointers.
	if (!loadHostGl(&missing)) {
		message = "the driver lacks GL functions the host calls: " + missing;
		return nullptr;
	}
	if (options.debug) {
		made->debugLog_ = std::make_unique<GlDebugLog>();
		// A context that cannot report errors is refused when debug was asked for, so an empty
		// error list is not mistaken for a log that never started.
		if (!made->debugLog_->install()) {
			message = "the driver gave no debug context";
			return nullptr;
		}
	}
	return made;
}

WglContext::~WglContext()
{
	// Teardown runs in reverse: context, device context, window. Each handle is tested because
	// create may have stopped part way.
	HGLRC context = static_cast<HGLRC>(context_);
	// Only release what is current on this thread; another thread's binding is not ours to end.
	if (context && wglGetCurrentContext() == context) {
		if (debugLog_)
			debugLog_->uninstall();
		wglMakeCurrent(nullptr, nullptr);
	}
	if (context)
		wglDeleteContext(context);
	if (deviceContext_)
		ReleaseDC(static_cast<HWND>(window_), static_cast<HDC>(deviceContext_));
	if (window_)
		DestroyWindow(static_cast<HWND>(window_));
}

// A context can be current on only one thread at a time, so another thread must release it before
// this succeeds.
bool WglContext::makeCurrent()
{
	return wglMakeCurrent(static_cast<HDC>(deviceContext_), static_cast<HGLRC>(context_)) == TRUE;
}

std::vector<std::string> WglContext::errors() const
{
	return debugLog_ ? debugLog_->errors() : std::vector<std::string>();
}

void WglContext::clearErrors()
{
	if (debugLog_)
		debugLog_->clear();
}

}  // namespace host
