#pragma once
// A plugin as a host holds it while rendering: the module, its parameter table, and the
// headless GL context its instances draw in. Speaks only plugMain.

#include "ffgl/FixedStep.h"
#include "host/EglContext.h"
#include "host/ParamDesc.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

class PluginSession {
public:
	// Loads the module, checks it is a source plugin and reads its parameters. Null with an
	// error text (the loader's message for a module that does not load).
	static std::unique_ptr<PluginSession> open(const std::string& path, std::string* error);
	// Instances made from this session must be gone first.
	~PluginSession();

	PluginSession(const PluginSession&) = delete;
	PluginSession& operator=(const PluginSession&) = delete;

	const host::PluginHost& plugin() const { return plugin_; }
	const std::vector<host::ParamDesc>& params() const { return params_; }
	const std::string& path() const { return path_; }

	// Hands the plugin its fixed time step (read once, on its first frame in this process) and
	// makes the GL context current. False with an error text.
	bool startGl(double stepSeconds, std::string* error);
	// For a host that brings its own context (a window's): the plugin draws in whatever context
	// is current. A step fixes the plugin's frame step as startGl does; none leaves the plugin on
	// its own clock.
	void useCurrentGl(std::optional<double> stepSeconds);

private:
	explicit PluginSession(std::unique_ptr<host::PluginModule> module);

	std::unique_ptr<host::PluginModule> module_;
	host::PluginHost plugin_;
	std::vector<host::ParamDesc> params_;
	std::string path_;
	bool initialised_ = false;
	std::unique_ptr<host::EglContext> context_;
};

}  // namespace tools
