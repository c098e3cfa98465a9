#pragma once
// Runs the built `emberlich` tool as a user would, in a scratch folder, and reads what it wrote.

#include "tools/image/RgbaImage.h"

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ToolRun {
	int exitCode = -1;  // 128 + the signal when a signal ended it
	int killedBy = 0;   // the signal that ended it, 0 when it exited by itself
	std::string out;    // standard output
	std::string err;    // standard error
};

// `emberlich ARGS...` with the working folder `folder`; `path` replaces $PATH when not empty.
ToolRun runTool(const std::vector<std::string>& args, const std::string& folder, const std::string& path = "");

// The tool started and not yet waited for, leader of its own process group as a shell's
// foreground job is, so a signal sent to the group reaches its children as a terminal's Ctrl-C does.
struct StartedTool {
	pid_t process = -1;
	std::string folder;
};
// `path` replaces $PATH when not empty.
StartedTool startTool(const std::vector<std::string>& args, const std::string& folder, const std::string& path = "");
// Another program (its full path first, then its arguments), started and read as the tool is.
StartedTool startCommand(const std::vector<std::string>& command, const std::string& folder);
// Waits for it to end by itself and reads what it printed.
ToolRun waitForTool(const StartedTool& started);
// What it has printed on standard error so far.
std::string errorsSoFar(const StartedTool& started);
// What it has printed on standard output so far.
std::string outputSoFar(const StartedTool& started);

// "render" with a small size, few warm-up frames and no progress bar, then `extra`.
std::vector<std::string> smallRenderArgs(const std::vector<std::string>& extra);

// What a shell command prints on standard output.
std::string commandOutput(const std::string& command);

// How many times `part` stands in `text`, overlaps counted.
int occurrences(const std::string& text, const std::string& part);

// A fresh empty folder under the test's temporary folder.
std::string scratchFolder(const std::string& name);

// True while the started tool `process` has not ended; it leaves an ended one for waitForTool.
bool stillRunning(pid_t process);

// Polls until `ready` holds; false if the tool ended first or `limitSeconds` passed. The limits
// callers give are generous bounds for a loaded 2-core machine, never measurements.
bool waitWhileRunning(pid_t process, int limitSeconds, const std::function<bool()>& ready);

// The names in `folder`, sorted, hidden ones included.
std::vector<std::string> filesIn(const std::string& folder);

// The PNG at `path`; fails the current test when it cannot be read.
tools::RgbaImage loadPng(const std::string& path);

// Alpha-weighted mean position of the picture's pixels, in pixels from the top-left corner.
struct Centroid {
	double x = 0.0;
	double y = 0.0;
	double weight = 0.0;
};
Centroid alphaCentroid(const tools::RgbaImage& image);
