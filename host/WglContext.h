#pragma once
// A Windows OpenGL context for the host: a hidden popup window whose pixel format WGL needs,
// a legacy context to reach wglCreateContextAttribsARB, then the context asked for.
// Render into a HostFramebuffer, not the window. Also resolves the host's own GL entry points.

#include "host/GlContextOptions.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

class GlDebugLog;

class WglContext {
public:
	// Creates the context and makes it current on the calling thread; null with an error text on failure.
	static std::unique_ptr<WglContext> create(const GlContextOptions& options, std::string* error);
	~WglContext();

	WglContext(const WglContext&) = delete;
	WglContext& operator=(const WglContext&) = delete;

	// Makes this context current on the calling thread.
	bool makeCurrent();

	// GL errors reported since creation or the last clearErrors; always empty without `debug`.
	std::vector<std::string> errors() const;
	void clearErrors();

private:
	WglContext() = default;

	// Window handles kept opaque so users of this header need no <windows.h>.
	void* window_ = nullptr;
	void* deviceContext_ = nullptr;
	void* context_ = nullptr;
	std::unique_ptr<GlDebugLog> debugLog_;
};

}  // namespace host
