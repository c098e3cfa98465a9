#pragma once
// Showing the plugin's frame in the window, and reading the keys the view answers.

#include "tools/base/ImageSize.h"
#include "tools/session/RenderInstance.h"

struct GLFWwindow;

namespace tools::view {

// A key pressed since the last look, unless ImGui has the keyboard (a text field).
class KeyPresses {
public:
	explicit KeyPresses(GLFWwindow* window) : window_(window) {}
	bool pressed(int key);

private:
	static constexpr int kKeys = 512;  // above GLFW's last key code

	GLFWwindow* window_;
	bool down_[kKeys] = {};
};

// Queues the instance's frame, scaled into the window's picture area (over a checkerboard when
// `checker`), on ImGui's background list.
void drawPicture(const RenderInstance& instance, ImageSize window, bool checker);

}  // namespace tools::view
