/*
 * Takes a plugin from a path to a session that instances can be made from. open() stops at the
 * first step that fails, so a session it returns is initialised and has its parameter table. The
 * GL side comes afterwards, through startGl() or useCurrentGl(), and both pass the frame step to
 * the plugin through the process environment.
 */
#include "tools/session/PluginSession.h"

#include "tools/session/LoadPlugin.h"

#include <cstdio>
#include <cstdlib>

namespace tools {

// Reads module_ rather than the parameter, which is null once moved from. That works because
// module_ is declared before plugin_ and path_; keep that order.
PluginSession::PluginSession(std::unique_ptr<host::PluginModule> module)
	: module_(std::move(module)), plugin_(module_->plugMain()), path_(module_->path())
{
}

std::unique_ptr<PluginSession> PluginSession::open(const std::string& path, std::string* error)
{
	std::string loaderError;
	std::unique_ptr<host::PluginModule> module = openPlugin(path, &loaderError);
	if (!module) {
		*error = path.empty() ? loaderError : "cannot load plugin " + path + ": " + loaderError;
		return nullptr;
	}
	std::unique_ptr<PluginSession> session(new PluginSession(std::move(module)));
	const std::optional<PluginInfoStruct> info = session->plugin_.info();
	if (!info) {
		*error = "plugin " + path + " gives no plugin information";
		return nullptr;
	}
	if (info->PluginType != FF_SOURCE_PLUGIN) {
		*error = "plugin " + path + " is not a source plugin (type " + std::to_string(info->PluginType)
			+ "): it needs input video, which this tool does not supply";
		return nullptr;
	}
	if (!session->plugin_.initialise()) {
		*error = "plugin " + path + " refused to initialise";
		return nullptr;
	}
	// Set before the parameters are read, so a failure there still deinitialises the plugin when
	// the session is destroyed.
	session->initialised_ = true;
	std::optional<std::vector<host::ParamDesc>> params = session->plugin_.describeParameters(error);
	if (!params) {
		*error = "plugin " + path + ": " + *error;
		return nullptr;
	}
	session->params_ = std::move(*params);
	return session;
}

PluginSession::~PluginSession()
{
	if (initialised_)
		plugin_.deinitialise();
	// The context outlives nothing of the plugin's: instances were deinstantiated by now.
	context_.reset();
}

namespace {

void fixStep(double stepSeconds)
{
	// 17 significant digits bring back the same double when parsed; the longest such text is 24
	// characters, which fits.
	char step[40];
	std::snprintf(step, sizeof step, "%.17g", stepSeconds);
	// The 1 replaces a value already set, so the latest step wins.
	setenv(ffgl::kFixedStepVariable, step, 1);
}

}  // namespace

void PluginSession::useCurrentGl(std::optional<double> stepSeconds)
{
	if (stepSeconds)
		fixStep(*stepSeconds);
}

bool PluginSession::startGl(double stepSeconds, std::string* error)
{
	fixStep(stepSeconds);

	host::EglContextOptions options;
	std::string contextError;
	context_ = host::EglContext::create(options, &contextError);
	if (!context_) {
		*error = "no OpenGL " + std::to_string(options.majorVersion) + "." + std::to_string(options.minorVersion)
			+ " core context: " + contextError;
		return false;
	}
	return true;
}

}  // namespace tools
