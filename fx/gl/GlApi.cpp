#include "fx/gl/GlApi.h"

#include "fx/gl/GlEntryResolver.h"

namespace fx::gl {

GlApi gl;

namespace {
// The one record of whether the process has tried, and with what verdict.
std::int32_t processLoadState = kGlApiNotLoaded;
GlEntryResolver* replacedResolver = nullptr;
}  // namespace

std::int32_t loadGlApiWith(GlApi& table, std::int32_t& loadState, GlEntryResolver& resolver)
{
	// A complete table stays valid for the process; hosts call this on every instance.
	if (loadState == kGlApiComplete)
		return kGlApiComplete;

	std::int32_t missing = 0;
#define FX_GL_API_LOAD(type, name) \
	table.name = reinterpret_cast<type>(resolver.resolve(#name)); \
	if (table.name == nullptr) \
		++missing;
	FX_GL_API_ENTRIES(FX_GL_API_LOAD)
#undef FX_GL_API_LOAD

	loadState = missing == 0 ? kGlApiComplete : kGlApiIncomplete;
	return loadState;
}

std::int32_t loadGlApi()
{
	if (processLoadState != kGlApiNotLoaded)
		return processLoadState;
	return loadGlApiWith(gl, processLoadState, replacedResolver ? *replacedResolver : processGlEntryResolver());
}

std::int32_t glApiLoadState()
{
	return processLoadState;
}

const char* firstMissingGlEntry()
{
#define FX_GL_API_FIRST_MISSING(type, name) \
	if (gl.name == nullptr) \
		return #name;
	FX_GL_API_ENTRIES(FX_GL_API_FIRST_MISSING)
#undef FX_GL_API_FIRST_MISSING
	return nullptr;
}

void replaceGlApiResolver(GlEntryResolver* resolver)
{
	replacedResolver = resolver;
	processLoadState = kGlApiNotLoaded;
}

}  // namespace fx::gl
