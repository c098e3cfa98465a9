/*
 * Redraws one terminal line in place: a carriage return goes back to its start, the new text
 * covers the old and an escape sequence clears the rest. advance raises the count and draw formats
 * it through progressLine, with the rate averaged since construction. finish ends the line once,
 * whether the owner or the destructor calls it first.
 */
#include "tools/base/ProgressBar.h"

#include <cmath>
#include <unistd.h>

namespace tools {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

// Rounds to whole seconds before choosing the units, so 59.6 reads "1 min 0 s" and 7800 reads "2 h
// 10 min".
std::string durationText(double seconds)
{
	const long whole = std::lround(seconds);
	if (whole < 60)
		return std::to_string(whole) + " s";
	if (whole < 3600)
		return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
	return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
}

std::string progressLine(const std::string& what, long done, long total, double seconds, int width)
{
	// With 12 of 60 done and a width of 30, 6 cells are filled. A total of zero gives a full bar
	// instead of a division by zero.
	const long filled = total > 0 ? done * width / total : width;
	std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#')
		+ std::string(static_cast<std::size_t>(width - filled), '-') + "] " + std::to_string(done) + "/"
		+ std::to_string(total) + " " + what;
	if (done > 0 && seconds > 0.0) {
		// 12 steps in 4 seconds are 3.0 fps, so the 48 remaining take 16 s.
		const double rate = static_cast<double>(done) / seconds;
		char rateText[32];
		std::snprintf(rateText, sizeof rateText, "  %.1f fps", rate);
		line += rateText;
		if (done < total)
			line += "  " + durationText(static_cast<double>(total - done) / rate) + " left";
	}
	return line;
}

ProgressBar::ProgressBar(std::FILE* out, const std::string& what, long total, bool enabled)
	: out_(out), what_(what), total_(total), shown_(enabled && total > 1 && isatty(fileno(out)) == 1),
	  start_(std::chrono::steady_clock::now())
{
	if (shown_)
		draw();
}

ProgressBar::~ProgressBar()
{
	finish();
}

void ProgressBar::advance()
{
	++done_;
	if (shown_)
		draw();
}

void ProgressBar::note(const std::string& line)
{
	if (shown_ && !finished_) {
		// Over the bar, which is drawn again below it.
		std::fprintf(out_, "\r%s\033[K\n", line.c_str());
		draw();
		return;
	}
	std::fprintf(out_, "%s\n", line.c_str());
	std::fflush(out_);
}

void ProgressBar::finish()
{
	if (shown_ && !finished_)
		std::fputc('\n', out_);
	finished_ = true;
}

void ProgressBar::draw()
{
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
	// Clear to the end of the line: the previous line may have been longer.
	std::fprintf(out_, "\r%s\033[K", progressLine(what_, done_, total_, seconds, kBarWidth).c_str());
	std::fflush(out_);
}

}  // namespace tools
