#include "tools/TextFile.h"

#include "tools/OutputPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace tools {

bool writeTextFile(const std::string& path, const std::string& text, std::string* error)
{
	const std::string partial = temporaryNameBeside(path, "txt");
	{
		std::ofstream file(partial, std::ios::binary);
		file << text;
		if (!file.flush()) {
			*error = "cannot write " + path + ": " + std::strerror(errno);
			std::remove(partial.c_str());
			return false;
		}
	}
	if (std::rename(partial.c_str(), path.c_str()) != 0) {
		*error = "cannot write " + path + ": " + std::strerror(errno);
		std::remove(partial.c_str());
		return false;
	}
	return true;
}

}  // namespace tools
