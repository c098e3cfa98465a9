#pragma once
// The system's OpenGL headers: GL 1.1 types and functions (linked directly) and the
// function-pointer types of the later entry points, which GlApi resolves at run time.

#if defined(_WIN32)
// gl.h needs only these two from <windows.h>; the whole header would bring macros such as
// DrawState, near and far into every file that draws.
#ifndef APIENTRY
#define APIENTRY __stdcall
#endif
#ifndef WINGDIAPI
#define WINGDIAPI __declspec(dllimport)
#endif
#endif

#include <GL/gl.h>
#include <GL/glext.h>
