#include "fx/gl/GlEntryResolver.h"

namespace fx::gl {

bool isUsableDriverEntry(const void* entry)
{
	const auto value = reinterpret_cast<std::uintptr_t>(entry);
	return value > 3 && value != ~std::uintptr_t{0};
}

GlEntryResolver::GlEntryResolver(const GlPlatformLookup& lookup) : lookup_(lookup) {}

void* GlEntryResolver::resolve(const char* name)
{
	void* entry = lookup_.driverEntry(name);
	if (isUsableDriverEntry(entry))
		return entry;

	void* library = systemLibrary();
	if (library == nullptr)
		return nullptr;
	return lookup_.systemLibraryEntry(library, name);
}

void* GlEntryResolver::systemLibrary()
{
	// Opened on the first fallback only, and kept: the functions it gave out stay in use.
	std::call_once(libraryOnce_, [this] { library_ = lookup_.openSystemLibrary(); });
	return library_;
}

GlEntryResolver& processGlEntryResolver()
{
	static GlEntryResolver resolver(platformGlLookup());
	return resolver;
}

void* resolveGlEntry(const char* name)
{
	return processGlEntryResolver().resolve(name);
}

}  // namespace fx::gl
