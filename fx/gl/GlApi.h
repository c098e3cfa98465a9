#pragma once
// The GL entry points Emberlich calls beyond GL 1.1, resolved at run time from whatever
// context the host made current. One list names them; the table and the load loop share it.

#include <cstddef>
#include <cstdint>

#include "fx/gl/GlHeaders.h"

// X(prototype type, GL name), in table order.
#define FX_GL_API_ENTRIES(X) \
	X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
	X(PFNGLBLENDEQUATIONPROC, glBlendEquation) \
	X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate) \
	X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate) \
	X(PFNGLBLENDCOLORPROC, glBlendColor) \
	X(PFNGLTEXIMAGE3DPROC, glTexImage3D) \
	X(PFNGLTEXSUBIMAGE3DPROC, glTexSubImage3D) \
	X(PFNGLGENBUFFERSPROC, glGenBuffers) \
	X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers) \
	X(PFNGLBINDBUFFERPROC, glBindBuffer) \
	X(PFNGLBUFFERDATAPROC, glBufferData) \
	X(PFNGLBUFFERSUBDATAPROC, glBufferSubData) \
	X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange) \
	X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer) \
	X(PFNGLCREATESHADERPROC, glCreateShader) \
	X(PFNGLSHADERSOURCEPROC, glShaderSource) \
	X(PFNGLCOMPILESHADERPROC, glCompileShader) \
	X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
	X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
	X(PFNGLDELETESHADERPROC, glDeleteShader) \
	X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
	X(PFNGLATTACHSHADERPROC, glAttachShader) \
	X(PFNGLDETACHSHADERPROC, glDetachShader) \
	X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
	X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
	X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
	X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
	X(PFNGLUSEPROGRAMPROC, glUseProgram) \
	X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
	X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation) \
	X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
	X(PFNGLBINDFRAGDATALOCATIONPROC, glBindFragDataLocation) \
	X(PFNGLUNIFORM1FPROC, glUniform1f) \
	X(PFNGLUNIFORM2FPROC, glUniform2f) \
	X(PFNGLUNIFORM3FPROC, glUniform3f) \
	X(PFNGLUNIFORM4FPROC, glUniform4f) \
	X(PFNGLUNIFORM1IPROC, glUniform1i) \
	X(PFNGLUNIFORM2IPROC, glUniform2i) \
	X(PFNGLUNIFORM1FVPROC, glUniform1fv) \
	X(PFNGLUNIFORM2FVPROC, glUniform2fv) \
	X(PFNGLUNIFORM3FVPROC, glUniform3fv) \
	X(PFNGLUNIFORM4FVPROC, glUniform4fv) \
	X(PFNGLUNIFORM1IVPROC, glUniform1iv) \
	X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) \
	X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
	X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays) \
	X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays) \
	X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray) \
	X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
	X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
	X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
	X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor) \
	X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced) \
	X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced) \
	X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
	X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
	X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
	X(PFNGLISFRAMEBUFFERPROC, glIsFramebuffer) \
	X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D) \
	X(PFNGLFRAMEBUFFERTEXTURELAYERPROC, glFramebufferTextureLayer) \
	X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
	X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer) \
	X(PFNGLDRAWBUFFERSPROC, glDrawBuffers) \
	X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap) \
	X(PFNGLCLEARBUFFERFVPROC, glClearBufferfv) \
	X(PFNGLFENCESYNCPROC, glFenceSync) \
	X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync) \
	X(PFNGLDELETESYNCPROC, glDeleteSync) \
	X(PFNGLGETSTRINGIPROC, glGetStringi)

namespace fx::gl {

class GlEntryResolver;

struct GlApi {
#define FX_GL_API_SLOT(type, name) type name = nullptr;
	FX_GL_API_ENTRIES(FX_GL_API_SLOT)
#undef FX_GL_API_SLOT
};

#define FX_GL_API_COUNT_ONE(type, name) +1
inline constexpr std::size_t kGlApiEntryCount = 0 FX_GL_API_ENTRIES(FX_GL_API_COUNT_ONE);
#undef FX_GL_API_COUNT_ONE
static_assert(kGlApiEntryCount == 69, "the GL entry list changed size");
static_assert(sizeof(GlApi) == kGlApiEntryCount * sizeof(void*), "GlApi holds exactly the listed slots");

// Load state: -1 before the first load, 0 after a load that resolved every entry,
// 1 after a load that missed at least one.
inline constexpr std::int32_t kGlApiNotLoaded = -1;
inline constexpr std::int32_t kGlApiComplete = 0;
inline constexpr std::int32_t kGlApiIncomplete = 1;

// The process-wide table every GL caller goes through.
extern GlApi gl;

// Fills `table` from `resolver` unless `loadState` already says complete, in which case
// nothing is looked up. Every entry is tried even after a miss; misses leave null slots.
// Answers and stores 0 when all resolved, 1 otherwise.
std::int32_t loadGlApiWith(GlApi& table, std::int32_t& loadState, GlEntryResolver& resolver);

// The process-wide table's one load attempt: the first call, with a context current, looks
// every entry up; every later call answers that first verdict without looking again, so a
// context that lacked an entry fails every later instance the same way. 0 when complete.
std::int32_t loadGlApi();

// The process-wide load state (see above).
std::int32_t glApiLoadState();

// The name of the first entry the process-wide table lacks, or null when it lacks none.
const char* firstMissingGlEntry();

// For tests of the once-per-process rule: forgets the verdict, so the next loadGlApi looks up
// again, through `resolver` (the platform's own when null). The resolver must outlive its use.
void replaceGlApiResolver(GlEntryResolver* resolver);

}  // namespace fx::gl
