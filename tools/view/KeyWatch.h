#pragma once
// Key presses timed the moment the display hands them out, on a thread of their own. The view's
// frame reads the window's events between frames, so a key pressed while a slow frame draws would
// otherwise be timed when the frame ends. On X11 a second connection to the display watches the
// window's keys too (X lets any number of clients do so); elsewhere there is nothing to watch and
// the window's own callback times each key when it is read.

#include "tools/base/SteadyClock.h"

#include <memory>
#include <optional>

struct GLFWwindow;

namespace tools::view {

class KeyWatch {
public:
	// Null where the window is not on an X11 display, or the display cannot be opened again.
	static std::unique_ptr<KeyWatch> start(GLFWwindow* window, SteadyClock clock);
	virtual ~KeyWatch() = default;

	// When the press GLFW reports at `now`, of the key with `scancode` (X's keycode), was made:
	// the earliest press of that key watched and not yet claimed, within the last few seconds.
	virtual std::optional<double> claim(int scancode, double now) = 0;
};

}  // namespace tools::view
