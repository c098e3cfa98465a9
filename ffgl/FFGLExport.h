#pragma once
// The only two symbols a plugin module exports.

#include "ffgl/FFGLAbi.h"

#if defined(_WIN32)
#define FFGL_EXPORT extern "C" __declspec(dllexport)
#else
#define FFGL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

FFGL_EXPORT FFMixed plugMain(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID);
FFGL_EXPORT void SetLogCallback(FFLogCallback callback);
