#pragma once
// Whether two names lead to one file, so a command can refuse to write over what it reads. One
// file has many spellings (./a, x/../a, a link to it): for files that exist the device and inode
// decide; for a name not made yet, its folder resolved through links, and its own name.

#include <string>

namespace tools {

// The absolute name `path` leads to: through every link for a file that exists, through its
// folder's links for one that does not; made absolute as written when not even its folder exists.
std::string resolvedPath(const std::string& path);

// True when `a` and `b` are one file: the same device and inode when both exist, the same
// resolved name otherwise.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace tools
