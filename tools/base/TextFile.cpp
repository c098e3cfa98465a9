#include "tools/base/TextFile.h"

#include "tools/base/FileBeside.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace tools {

bool writeTextFile(const std::string& path, const std::string& text, std::string* error)
{
	FileBeside beside(path, "txt");
	{
		std::ofstream file(beside.partial(), std::ios::binary);
		file << text;
		if (!file.flush()) {
			*error = "cannot write " + path + ": " + std::strerror(errno);
			return false;
		}
	}
	return beside.publish(error);
}

}  // namespace tools
