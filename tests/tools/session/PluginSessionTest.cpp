// Opening the plugin a command names (--plugin): the built plugin opens, and whatever else the
// name leads to is refused with a line naming it, never a hang (a FIFO would hold the loader
// until a writer came) or a crash.

#include "RenderToolRun.h"

#include "tools/session/PluginLocation.h"
#include "tools/session/PluginSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

TEST(PluginSession, TheBuiltPluginOpensAndOtherFilesAreRefusedWithALine)
{
	const std::string folder = scratchFolder("plugin-session");
	std::ofstream(folder + "/empty.so").close();
	std::ofstream(folder + "/text.so") << "not a library\n";
	ASSERT_EQ(mkfifo((folder + "/fifo.so").c_str(), 0600), 0);
	ASSERT_EQ(mkdir((folder + "/folder.so").c_str(), 0700), 0);

	struct Case {
		const char* name;
		std::string path;
		const char* error;  // null: opens
	};
	const Case cases[] = {
		{ "the built plugin", tools::defaultPluginPath(), nullptr },
		{ "no path", "", "no plugin found" },
		{ "missing", folder + "/missing.so", "cannot load plugin" },
		{ "an empty file", folder + "/empty.so", "cannot load plugin" },
		{ "a text file", folder + "/text.so", "cannot load plugin" },
		{ "a FIFO", folder + "/fifo.so", "fifo.so: not a regular file" },
		{ "a folder", folder + "/folder.so", "folder.so: not a regular file" },
		{ "a device", "/dev/zero", "/dev/zero: not a regular file" },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::unique_ptr<tools::PluginSession> session = tools::PluginSession::open(c.path, &error);
		if (!c.error) {
			EXPECT_NE(session, nullptr) << c.name << ": " << error;
			continue;
		}
		EXPECT_EQ(session, nullptr) << c.name;
		EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
		EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
	}
}

}  // namespace
