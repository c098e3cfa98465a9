#pragma once
// Finds one GL function: the driver first, then the system GL library for what the driver
// will not answer (Windows drivers refuse GL 1.1 names and some answer small integers).

#include <cstdint>
#include <mutex>

#include "fx/gl/GlPlatformLookup.h"

namespace fx::gl {

// False for the answers drivers give instead of null: 0, 1, 2, 3 and all bits set.
bool isUsableDriverEntry(const void* entry);

class GlEntryResolver {
public:
	explicit GlEntryResolver(const GlPlatformLookup& lookup);

	GlEntryResolver(const GlEntryResolver&) = delete;
	GlEntryResolver& operator=(const GlEntryResolver&) = delete;

	// Null when neither the driver nor the system library knows `name`.
	void* resolve(const char* name);

private:
	void* systemLibrary();

	GlPlatformLookup lookup_;
	std::once_flag libraryOnce_;
	void* library_ = nullptr;
};

// The resolver on this platform's lookup, shared by the whole process.
GlEntryResolver& processGlEntryResolver();

// processGlEntryResolver().resolve(name).
void* resolveGlEntry(const char* name);

}  // namespace fx::gl
