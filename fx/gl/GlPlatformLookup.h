#pragma once
// The operating system's three ways of finding a GL function; one definition per platform
// file. A struct of plain function pointers so tests can hand a resolver fakes.

namespace fx::gl {

struct GlPlatformLookup {
	// The current context's driver; may answer junk for names it does not know.
	void* (*driverEntry)(const char* name);
	// The system GL library (never closed); null when absent.
	void* (*openSystemLibrary)();
	// A symbol exported by that library; null when not exported.
	void* (*systemLibraryEntry)(void* library, const char* name);
};

const GlPlatformLookup& platformGlLookup();

}  // namespace fx::gl
