#include "tools/session/LoadPlugin.h"

#include "tools/session/PluginLocation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {
namespace {

void printPluginLog(const char* text)
{
	std::fprintf(stderr, "plugin: %s\n", text ? text : "");
}

// Opens the name and looks at what it opened before the loader does: the loader would wait on a
// FIFO until a writer came, and a folder or a device is no plugin. O_NONBLOCK lets a FIFO open
// without a writer.
bool isRegularFile(const std::string& path, std::string* error)
{
	const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (file < 0) {
		*error = path + ": " + std::strerror(errno);
		return false;
	}
	struct stat info {};
	const bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
	close(file);
	if (!regular)
		*error = path + ": not a regular file (a FIFO, folder or device is no plugin)";
	return regular;
}

}  // namespace

std::unique_ptr<host::PluginModule> openPlugin(const std::string& path, std::string* error)
{
	// An empty path is what the default search gives when it found nothing.
	if (path.empty()) {
		*error = noPluginFoundMessage();
		return nullptr;
	}
	if (!isRegularFile(path, error))
		return nullptr;
	std::unique_ptr<host::PluginModule> module = host::PluginModule::open(path, error);
	if (module && module->setLogCallback())
		module->setLogCallback()(printPluginLog);
	return module;
}

}  // namespace tools
