#pragma once
// The system's OpenGL headers: GL 1.1 types and functions (linked directly) and the
// function-pointer types of the later entry points, which GlApi resolves at run time.

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <GL/gl.h>
#include <GL/glext.h>
