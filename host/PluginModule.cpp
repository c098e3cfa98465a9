/*
 * Loads a plugin library, looks up its entry points and hands the library handle to a
 * PluginModule, whose destructor closes it.
 */
#include "host/PluginModule.h"

#include "host/DynamicLibrary.h"

namespace host {

std::unique_ptr<PluginModule> PluginModule::open(const std::string& path, std::string* error)
{
	std::string ignored;
	std::string& message = error ? *error : ignored;

	void* handle = openLibrary(path, &message);
	if (!handle)
		return nullptr;
	void* plugMain = librarySymbol(handle, "plugMain");
	if (!plugMain) {
		message = path + ": plugMain not found";
		// No module owns the handle yet, so it is closed here.
		closeLibrary(handle);
		return nullptr;
	}
	// Optional: a null result is stored and does not fail the open.
	void* setLogCallback = librarySymbol(handle, "SetLogCallback");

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
		closeLibrary(handle_);
}

}  // namespace host
