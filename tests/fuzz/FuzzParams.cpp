#include "FuzzParams.h"

#include "tools/session/PluginSession.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace fuzz {
namespace {

// The longest message a reader may give: its own words, the parameters' names, and at most 80
// characters of input at a time.
constexpr std::size_t kLongestMessage = 2000;

}  // namespace

const std::vector<host::ParamDesc>& pluginParams()
{
	static const std::unique_ptr<tools::PluginSession> session = [] {
		std::string error;
		std::unique_ptr<tools::PluginSession> opened = tools::PluginSession::open(EMBERLICH_PLUGIN_PATH, &error);
		if (!opened) {
			std::fprintf(stderr, "fuzzer: %s\n", error.c_str());
			std::abort();
		}
		return opened;
	}();
	return session->params();
}

void checkMessage(const char* what, const std::string& message)
{
	bool control = false;
	for (const char c : message)
		control = control || static_cast<unsigned char>(c) < 0x20;
	if (!message.empty() && message.size() <= kLongestMessage && !control)
		return;
	std::fprintf(stderr, "fuzzer: %s: a message unfit to print (%zu bytes): %.300s\n", what, message.size(),
		message.c_str());
	std::abort();
}

}  // namespace fuzz
