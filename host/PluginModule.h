#pragma once
// A plugin binary opened with the system loader, and its two entry points.

#include "ffgl/FFGLAbi.h"

#include <memory>
#include <string>

namespace host {

class PluginModule {
public:
	// Opens the file at `path` (a bare file name means the current folder, not the library
	// search path). Null with the loader's message when it cannot be opened or has no plugMain.
	static std::unique_ptr<PluginModule> open(const std::string& path, std::string* error);
	// Unloads the module: every pointer it handed out is dead afterwards.
	~PluginModule();

	PluginModule(const PluginModule&) = delete;
	PluginModule& operator=(const PluginModule&) = delete;

	FFPlugMainFunc plugMain() const { return plugMain_; }
	// Null for plugins that predate the log callback.
	FFSetLogCallbackFunc setLogCallback() const { return setLogCallback_; }
	const std::string& path() const { return path_; }

private:
	PluginModule() = default;

	void* handle_ = nullptr;
	FFPlugMainFunc plugMain_ = nullptr;
	FFSetLogCallbackFunc setLogCallback_ = nullptr;
	std::string path_;
};

}  // namespace host
