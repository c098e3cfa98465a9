// The post-1.1 GL functions the host calls, defined under their GL names so host code reads
// the same on every platform. Each forwards to the pointer loadHostGl found; the set is small
// on purpose: only what the host's own files and checks call.

#include "host/HostGl.h"

namespace host {
namespace {

#define HOST_GL_ENTRIES(X)                                                                                   \
	X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                           \
	X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                 \
	X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                       \
	X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                 \
	X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                       \
	X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                             \
	X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                         \
	X(PFNGLDEBUGMESSAGECALLBACKPROC, glDebugMessageCallback)                                             \
	X(PFNGLDEBUGMESSAGECONTROLPROC, glDebugMessageControl)

struct Entries {
#define HOST_GL_SLOT(type, name) type name = nullptr;
	HOST_GL_ENTRIES(HOST_GL_SLOT)
#undef HOST_GL_SLOT
};

Entries entries;

// wglGetProcAddress answers only for what the driver adds beyond GL 1.1, and some drivers
// answer small integers instead of null for names they do not know.
PROC driverEntry(const char* name)
{
	const PROC entry = wglGetProcAddress(name);
	const auto value = reinterpret_cast<INT_PTR>(entry);
	if (value >= -1 && value <= 3)
		return nullptr;
	return entry;
}

}  // namespace

bool loadHostGl(std::string* missing)
{
	std::string absent;
#define HOST_GL_LOAD(type, name)                                                                             \
	entries.name = reinterpret_cast<type>(reinterpret_cast<void*>(driverEntry(#name)));                   \
	if (!entries.name)                                                                                   \
		absent += (absent.empty() ? "" : ", ") + std::string(#name);
	HOST_GL_ENTRIES(HOST_GL_LOAD)
#undef HOST_GL_LOAD
	if (missing)
		*missing = absent;
	return absent.empty();
}

}  // namespace host

using host::entries;

extern "C" {

void APIENTRY glActiveTexture(GLenum texture)
{
	entries.glActiveTexture(texture);
}

void APIENTRY glBindBuffer(GLenum target, GLuint buffer)
{
	entries.glBindBuffer(target, buffer);
}

void APIENTRY glGenFramebuffers(GLsizei n, GLuint* framebuffers)
{
	entries.glGenFramebuffers(n, framebuffers);
}

void APIENTRY glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers)
{
	entries.glDeleteFramebuffers(n, framebuffers);
}

void APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer)
{
	entries.glBindFramebuffer(target, framebuffer);
}

void APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
	entries.glFramebufferTexture2D(target, attachment, textarget, texture, level);
}

GLenum APIENTRY glCheckFramebufferStatus(GLenum target)
{
	return entries.glCheckFramebufferStatus(target);
}

void APIENTRY glDebugMessageCallback(GLDEBUGPROC callback, const void* userParam)
{
	entries.glDebugMessageCallback(callback, userParam);
}

void APIENTRY glDebugMessageControl(GLenum source, GLenum type, GLenum severity, GLsizei count, const GLuint* ids,
	GLboolean enabled)
{
	entries.glDebugMessageControl(source, type, severity, count, ids, enabled);
}

}  // extern "C"
