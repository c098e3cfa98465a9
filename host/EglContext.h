#pragma once
// A windowless OpenGL context for the host: the Mesa surfaceless platform when it exists,
// else the default display with a tiny pbuffer. Render into a HostFramebuffer, not the surface.

#include "host/GlContextOptions.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

class GlDebugLog;

using EglContextOptions = GlContextOptions;

class EglContext {
public:
	// Creates the context and makes it current on the calling thread; null with an error text on failure.
	static std::unique_ptr<EglContext> create(const EglContextOptions& options, std::string* error);
	~EglContext();

	EglContext(const EglContext&) = delete;
	EglContext& operator=(const EglContext&) = delete;

	// Makes this context current on the calling thread.
	bool makeCurrent();

	// True when current without any surface (surfaceless platform).
	bool surfaceless() const { return surface_ == nullptr; }

	// GL errors reported since creation or the last clearErrors; always empty without `debug`.
	std::vector<std::string> errors() const;
	void clearErrors();

private:
	EglContext() = default;

	// EGL handles kept opaque so users of this header need no EGL headers.
	void* display_ = nullptr;
	void* context_ = nullptr;
	void* surface_ = nullptr;
	std::unique_ptr<GlDebugLog> debugLog_;
};

}  // namespace host
