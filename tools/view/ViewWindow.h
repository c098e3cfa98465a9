#pragma once
// The view's window: GLFW with an OpenGL 4.1 core context, and Dear ImGui drawing into it
// through its GLFW and OpenGL 3 backends. One per process.

#include "tools/base/ImageSize.h"
#include "tools/base/SteadyClock.h"
#include "tools/image/RgbaImage.h"
#include "tools/view/KeyWatch.h"

#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace tools::view {

class ViewWindow {
public:
	// Opens the window with its context current. `waitForDisplay` ties swaps to the display's
	// refresh, as on a desktop; a script's frames go as fast as they are drawn. Key and mouse
	// presses are timed on `clock`: keys as they are pressed (KeyWatch), clicks as GLFW reads them. Null with one line saying what is
	// missing: a display, or a 4.1 core context.
	static std::unique_ptr<ViewWindow> open(const std::string& title, ImageSize size, bool waitForDisplay,
		SteadyClock clock, std::string* error);
	~ViewWindow();

	ViewWindow(const ViewWindow&) = delete;
	ViewWindow& operator=(const ViewWindow&) = delete;

	bool closeAsked() const;
	// Polls events and starts an ImGui frame.
	void beginFrame();
	// Draws ImGui's lists over whatever the frame holds; the caller swaps.
	void endFrame();
	// Waits for the GPU to finish what the frame asked of it, reading events meanwhile, so a key
	// pressed while a slow frame draws is timed then rather than when the next frame starts.
	void finishReading();
	void swap();
	// Waits `seconds`, reading events as they come, so a key pressed meanwhile is timed then.
	void waitReading(double seconds);
	// The whole window as drawn so far this frame (before the swap), top row first, opaque.
	RgbaImage readBack() const;

	ImageSize framebufferSize() const;
	void toggleFullScreen();
	GLFWwindow* handle() const { return window_; }

	// A key pressed, and when: the moment it was pressed where KeyWatch can see it (X11), else
	// when GLFW read it from the display (at the start of a frame, or while the view waits for the
	// next), never when the frame got to it.
	struct TimedKey {
		int key;
		double at;
	};
	// The keys pressed since the last call, in order (repeats of a held key are not presses).
	std::vector<TimedKey> takeKeyPresses();
	// When a mouse button last went down, on the same clock, as GLFW read it; ImGui tells which
	// widget it was on.
	double lastMousePress() const { return lastMousePress_; }

private:
	ViewWindow() = default;
	static void noteKey(GLFWwindow* window, int key, int scancode, int action, int mods);
	static void noteMouseButton(GLFWwindow* window, int button, int action, int mods);

	GLFWwindow* window_ = nullptr;
	SteadyClock clock_;
	std::unique_ptr<KeyWatch> keyWatch_;  // none: keys timed when GLFW reads them
	std::vector<TimedKey> keyPresses_;
	double lastMousePress_ = 0.0;
	bool imgui_ = false;
	// Where the window was before going full screen.
	int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
};

}  // namespace tools::view
