#include "tools/view/KeyWatch.h"

#ifdef EMBERLICH_WATCH_X11_KEYS

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <deque>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace tools::view {
namespace {

// A press GLFW has not reported within this long never will be: a key pressed as the window
// lost the keyboard, say.
constexpr double kLongestClaimSeconds = 2.0;
constexpr int kKeycodes = 256;

class X11KeyWatch : public KeyWatch {
public:
	X11KeyWatch(Display* display, int wake[2], SteadyClock clock)
		: display_(display), wakeRead_(wake[0]), wakeWrite_(wake[1]), clock_(std::move(clock))
	{
		reader_ = std::thread([this] { read(); });
	}

	~X11KeyWatch() override
	{
		const char end = 0;
		while (write(wakeWrite_, &end, 1) < 0 && errno == EINTR) {
		}
		reader_.join();
		XCloseDisplay(display_);
		close(wakeWrite_);
		close(wakeRead_);
	}

	std::optional<double> claim(int scancode, double now) override
	{
		const std::lock_guard<std::mutex> lock(mutex_);
		while (!presses_.empty() && presses_.front().at < now - kLongestClaimSeconds)
			presses_.pop_front();
		for (auto press = presses_.begin(); press != presses_.end(); ++press) {
			if (press->keycode == scancode) {
				const double at = press->at;
				presses_.erase(press);
				return at;
			}
		}
		// GLFW read it first, just as it came: the watch's own sight of it, still to come, is
		// not kept for the next press of the key.
		if (scancode >= 0 && scancode < kKeycodes)
			++owed_[scancode];
		return std::nullopt;
	}

private:
	struct Press {
		int keycode;
		double at;
	};

	void read()
	{
		bool down[kKeycodes] = {};
		for (;;) {
			while (XPending(display_) > 0) {
				XEvent event;
				XNextEvent(display_, &event);
				const int keycode = static_cast<int>(event.xkey.keycode) % kKeycodes;
				if (event.type == KeyRelease)
					down[keycode] = false;
				if (event.type != KeyPress || down[keycode])
					continue;  // a held key repeating is no new press
				down[keycode] = true;
				const double at = clock_();
				const std::lock_guard<std::mutex> lock(mutex_);
				if (owed_[keycode] > 0)
					--owed_[keycode];
				else
					presses_.push_back({ keycode, at });
			}
			pollfd waiting[2] = { { ConnectionNumber(display_), POLLIN, 0 }, { wakeRead_, POLLIN, 0 } };
			if (poll(waiting, 2, -1) < 0 && errno != EINTR)
				return;
			if (waiting[1].revents)
				return;
		}
	}

	Display* display_;
	int wakeRead_;
	int wakeWrite_;
	SteadyClock clock_;
	std::mutex mutex_;
	std::deque<Press> presses_;
	int owed_[kKeycodes] = {};  // presses GLFW reported before the watch saw them
	std::thread reader_;
};

}  // namespace

std::unique_ptr<KeyWatch> KeyWatch::start(GLFWwindow* window, SteadyClock clock)
{
	// Asked of GLFW at run time: a GLFW built without X11 has no such functions.
	using GetDisplay = Display* (*)();
	using GetWindow = Window (*)(GLFWwindow*);
	const auto getDisplay = reinterpret_cast<GetDisplay>(dlsym(RTLD_DEFAULT, "glfwGetX11Display"));
	const auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "glfwGetX11Window"));
	Display* shown = getDisplay ? getDisplay() : nullptr;
	const Window watched = shown && getWindow ? getWindow(window) : 0;
	if (!watched)
		return nullptr;
	Display* display = XOpenDisplay(DisplayString(shown));
	if (!display)
		return nullptr;
	int wake[2];
	if (pipe2(wake, O_CLOEXEC) != 0) {
		XCloseDisplay(display);
		return nullptr;
	}
	// A held key then repeats as presses alone, which the reader tells from new ones.
	XkbSetDetectableAutoRepeat(display, True, nullptr);
	XSelectInput(display, watched, KeyPressMask | KeyReleaseMask);
	XSync(display, False);
	return std::make_unique<X11KeyWatch>(display, wake, std::move(clock));
}

}  // namespace tools::view

#else

namespace tools::view {

std::unique_ptr<KeyWatch> KeyWatch::start(GLFWwindow*, SteadyClock)
{
	return nullptr;
}

}  // namespace tools::view

#endif
