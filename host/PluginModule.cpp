#include "host/PluginModule.h"

#include <dlfcn.h>

namespace host {
namespace {

std::string loaderMessage(const char* fallback)
{
	const char* message = dlerror();
	return message ? message : fallback;
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::open(const std::string& path, std::string* error)
{
	std::string ignored;
	std::string& message = error ? *error : ignored;
	// dlopen treats a name without '/' as a library to search for; a host means a file.
	const std::string file = path.find('/') == std::string::npos ? "./" + path : path;

	dlerror();
	void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (!handle) {
		message = loaderMessage("dlopen failed");
		return nullptr;
	}
	dlerror();
	void* plugMain = dlsym(handle, "plugMain");
	if (!plugMain) {
		message = loaderMessage("plugMain not found");
		dlclose(handle);
		return nullptr;
	}
	void* setLogCallback = dlsym(handle, "SetLogCallback");
	dlerror();

	std::unique_ptr<PluginModule> module(new PluginModule());
	module->handle_ = handle;
	module->plugMain_ = reinterpret_cast<FFPlugMainFunc>(plugMain);
	module->setLogCallback_ = reinterpret_cast<FFSetLogCallbackFunc>(setLogCallback);
	module->path_ = path;
	return module;
}

PluginModule::~PluginModule()
{
	if (handle_)
		dlclose(handle_);
}

}  // namespace host
