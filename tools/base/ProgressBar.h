#pragma once
// A one-line progress bar on stderr: frames done of the total, frames per second, time left.
// Drawn only when stderr is a terminal, so logs and pipes stay clean.

#include <chrono>
#include <cstdio>
#include <string>

namespace tools {

class ProgressBar {
public:
	// Shown when `enabled`, there is more than one step, and `out` is a terminal.
	ProgressBar(std::FILE* out, const std::string& what, long total, bool enabled);
	// Ends the line if one was drawn.
	~ProgressBar();

	void advance();
	// A line of its own, above the bar when one is drawn.
	void note(const std::string& line);
	void finish();

	bool shown() const { return shown_; }

private:
	void draw();

	std::FILE* out_;
	std::string what_;
	long total_;
	long done_ = 0;
	bool shown_;
	bool finished_ = false;
	std::chrono::steady_clock::time_point start_;
};

// "45 s", "12 min 5 s", "2 h 10 min".
std::string durationText(double seconds);

// "[#####-----] 12/60 frames  3.4 fps  14 s left" for a bar `width` characters wide.
std::string progressLine(const std::string& what, long done, long total, double seconds, int width);

}  // namespace tools
