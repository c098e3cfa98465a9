/*
 * Throws the failure that ends a command, caught in runCommandLine().
 */
#include "tools/cli/Command.h"

namespace tools {

void fail(int code, const std::string& message)
{
	throw CommandFailure{ code, message };
}

}  // namespace tools
