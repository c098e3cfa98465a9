/*
 * Makes a windowless OpenGL context by trying the surfaceless display first and the default
 * display second, keeping the first that gives a current context. Each attempt leases a display,
 * picks a config and creates a context, with a small pbuffer only where the display needs a
 * surface. A failed attempt undoes its own work and returns its lease before the next starts. The
 * finished object owns the context, surface, lease and optional debug log, and its destructor
 * gives them back with the display last.
 */
#include "host/EglContext.h"

#include "host/EglDisplays.h"
#include "host/GlDebugLog.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace host {
namespace {

// Any surface will do for the fallback: drawing goes to host framebuffers.
constexpr EGLint kPbufferSize = 16;

struct ContextHandles {
	EGLContext context = EGL_NO_CONTEXT;
	EGLSurface surface = EGL_NO_SURFACE;
};

// EGL can report success with no match, so the count is tested too. A surface type of 0 asks for
// no surface support and rules out no config. The channel sizes are minimums, not exact depths.
bool chooseConfig(EGLDisplay display, bool needPbuffer, EGLConfig* config, std::string* error)
{
	const EGLint attributes[] = {
		EGL_SURFACE_TYPE, needPbuffer ? EGL_PBUFFER_BIT : 0,
		EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
		EGL_RED_SIZE, 8,
		EGL_GREEN_SIZE, 8,
		EGL_BLUE_SIZE, 8,
		EGL_ALPHA_SIZE, 8,
		EGL_NONE,
	};
	EGLint count = 0;
	if (!eglChooseConfig(display, attributes, config, 1, &count) || count < 1) {
		*error = "no OpenGL RGBA8 config (" + eglErrorName(eglGetError()) + ")";
		return false;
	}
	return true;
}

// Creates a context on an initialised display and makes it current, with no surface when
// the display allows it. On failure everything made here is destroyed again.
bool makeContextOn(EGLDisplay display, const EglContextOptions& options, ContextHandles* out, std::string* error)
{
	// With this extension eglMakeCurrent accepts EGL_NO_SURFACE together with a real context, so
	// neither the pbuffer nor a config that supports one is needed.
	const bool noSurface = hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
	// The bound API is per-thread state that starts as OpenGL ES, and eglCreateContext makes a
	// context for whichever API is bound.
	if (!eglBindAPI(EGL_OPENGL_API)) {
		*error = "eglBindAPI(EGL_OPENGL_API) failed (" + eglErrorName(eglGetError()) + ")";
		return false;
	}
	EGLConfig config = nullptr;
	if (!chooseConfig(display, !noSurface, &config, error))
		return false;

	const EGLint profile = options.coreProfile ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR
		: EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR;
	const EGLint contextAttributes[] = {
		EGL_CONTEXT_MAJOR_VERSION_KHR, options.majorVersion,
		EGL_CONTEXT_MINOR_VERSION_KHR, options.minorVersion,
		EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, profile,
		EGL_CONTEXT_FLAGS_KHR, options.debug ? EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR : 0,
		EGL_NONE,
	};
	ContextHandles made;
	made.context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (made.context == EGL_NO_CONTEXT) {
		*error = "eglCreateContext for OpenGL " + std::to_string(options.majorVersion) + "."
			+ std::to_string(options.minorVersion) + " failed (" + eglErrorName(eglGetError()) + ")";
		return false;
	}
	if (!noSurface) {
		const EGLint pbufferAttributes[] = { EGL_WIDTH, kPbufferSize, EGL_HEIGHT, kPbufferSize, EGL_NONE };
		made.surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
		if (made.surface == EGL_NO_SURFACE) {
			*error = "eglCreatePbufferSurface failed (" + eglErrorName(eglGetError()) + ")";
			eglDestroyContext(display, made.context);
			return false;
		}
	}
	if (!eglMakeCurrent(display, made.surface, made.surface, made.context)) {
		*error = "eglMakeCurrent failed (" + eglErrorName(eglGetError()) + ")";
		if (made.surface != EGL_NO_SURFACE)
			eglDestroySurface(display, made.surface);
		eglDestroyContext(display, made.context);
		return false;
	}
	*out = made;
	return true;
}

}  // namespace

// Passing a null error is allowed. Each attempt writes to its own string, so when both fail the
// final message gives both reasons, surfaceless first; when the second attempt succeeds, the first
// one's reason is dropped.
std::unique_ptr<EglContext> EglContext::create(const EglContextOptions& options, std::string* error)
{
	std::string ignored;
	std::string& message = error ? *error : ignored;
	std::string surfacelessError;
	std::string defaultError;

	using Lease = EGLDisplay (*)(std::string*);
	struct Attempt {
		Lease lease;
		std::string* error;
	};
	const Attempt attempts[] = {
		{ leaseSurfacelessDisplay, &surfacelessError },
		{ leaseDefaultDisplay, &defaultError },
	};
	for (const Attempt& attempt : attempts) {
		const EGLDisplay display = attempt.lease(attempt.error);
		if (display == EGL_NO_DISPLAY)
			continue;
		ContextHandles handles;
		if (!makeContextOn(display, options, &handles, attempt.error)) {
			returnDisplay(display);
			continue;
		}
		// From here the object owns the handles and the lease, so the early return below cleans up
		// through the destructor. A missing debug context ends the search; the next display is not
		// tried.
		std::unique_ptr<EglContext> made(new EglContext());
		made->display_ = display;
		made->context_ = handles.context;
		made->surface_ = handles.surface;
		if (options.debug) {
			made->debugLog_ = std::make_unique<GlDebugLog>();
			if (!made->debugLog_->install()) {
				message = "the driver gave no debug context";
				return nullptr;
			}
		}
		return made;
	}
	message = "no OpenGL context: " + surfacelessError + "; " + defaultError;
	return nullptr;
}

// The API is bound first because eglGetCurrentContext answers for the bound API. The log is
// detached while the context is still current, since the callback holds its address. The display
// goes back last: destroying the context and surface needs it initialised, and returning the final
// lease terminates it.
EglContext::~EglContext()
{
	// Only release what is current on this thread; another thread's binding is not ours to end.
	eglBindAPI(EGL_OPENGL_API);
	if (eglGetCurrentContext() == context_) {
		if (debugLog_)
			debugLog_->uninstall();
		eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	}
	eglDestroyContext(display_, context_);
	if (surface_)
		eglDestroySurface(display_, surface_);
	returnDisplay(display_);
}

bool EglContext::makeCurrent()
{
	// A thread other than the creating one may still have another API bound.
	eglBindAPI(EGL_OPENGL_API);
	return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

std::vector<std::string> EglContext::errors() const
{
	return debugLog_ ? debugLog_->errors() : std::vector<std::string>();
}

void EglContext::clearErrors()
{
	if (debugLog_)
		debugLog_->clear();
}

}  // namespace host
