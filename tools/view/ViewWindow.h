#pragma once
// The view's window: GLFW with an OpenGL 4.1 core context, and Dear ImGui drawing into it
// through its GLFW and OpenGL 3 backends. One per process.

#include "tools/base/ImageSize.h"
#include "tools/image/RgbaImage.h"

#include <memory>
#include <string>

struct GLFWwindow;

namespace tools::view {

class ViewWindow {
public:
	// Opens the window with its context current. `waitForDisplay` ties swaps to the display's
	// refresh, as on a desktop; a script's frames go as fast as they are drawn. Null with one line saying what is missing: a display, or a
	// 4.1 core context.
	static std::unique_ptr<ViewWindow> open(const std::string& title, ImageSize size, bool waitForDisplay, std::string* error);
	~ViewWindow();

	ViewWindow(const ViewWindow&) = delete;
	ViewWindow& operator=(const ViewWindow&) = delete;

	bool closeAsked() const;
	// Polls events and starts an ImGui frame.
	void beginFrame();
	// Draws ImGui's lists over whatever the frame holds; the caller swaps.
	void endFrame();
	void swap();
	// The whole window as drawn so far this frame (before the swap), top row first, opaque.
	RgbaImage readBack() const;

	ImageSize framebufferSize() const;
	void toggleFullScreen();
	GLFWwindow* handle() const { return window_; }

private:
	ViewWindow() = default;

	GLFWwindow* window_ = nullptr;
	bool imgui_ = false;
	// Where the window was before going full screen.
	int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
};

}  // namespace tools::view
