#include "host/DynamicLibrary.h"

#include <dlfcn.h>

namespace host {

void* openLibrary(const std::string& path, std::string* error)
{
	// dlopen treats a name without '/' as a library to search for; a host means a file.
	const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
	dlerror();
	void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (!library) {
		const char* message = dlerror();
		*error = message ? message : "dlopen failed: " + path;
	}
	return library;
}

void* librarySymbol(void* library, const char* name)
{
	dlerror();
	void* symbol = dlsym(library, name);
	dlerror();
	return symbol;
}

void closeLibrary(void* library)
{
	dlclose(library);
}

}  // namespace host
