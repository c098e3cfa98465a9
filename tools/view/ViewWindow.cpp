/*
 * Owns one GLFW window with its OpenGL context and ImGui backends, and runs the steps of a frame.
 * The caller brackets its widgets with beginFrame and endFrame, may then wait on the GPU or read
 * the picture back, and swaps last. Each call that processes events can fire the static callbacks,
 * which find the object through the window's user pointer and store timed presses until
 * takeKeyPresses collects them.
 */
#include "tools/view/ViewWindow.h"

#include "host/HostGl.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <chrono>
#include <cstring>

namespace tools::view {
namespace {

// How long a wait for the GPU may go without looking at it again; events end the wait sooner.
constexpr double kEventWaitSeconds = 0.002;

std::string gGlfwError;

void noteGlfwError(int, const char* description)
{
	gGlfwError = description;
}

}  // namespace

std::unique_ptr<ViewWindow> ViewWindow::open(const std::string& title, ImageSize size, bool waitForDisplay,
	SteadyClock clock, std::string* error)
{
	// Set before glfwInit, which GLFW permits, so that the reason for a failed start is in
	// gGlfwError too.
	glfwSetErrorCallback(noteGlfwError);
	if (!glfwInit()) {
		*error = "no display to open a window on (" + gGlfwError + "); set DISPLAY, or run under xvfb-run";
		return nullptr;
	}
	// From here on, an early return runs the destructor, which uses window_ and imgui_ to tell
	// what there is to undo and ends GLFW either way.
	std::unique_ptr<ViewWindow> made(new ViewWindow());
	made->clock_ = std::move(clock);
	glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
	glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
	glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
	glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
	made->window_ = glfwCreateWindow(size.width, size.height, title.c_str(), nullptr, nullptr);
	if (!made->window_) {
		*error = "no OpenGL 4.1 core context for the window: " + gGlfwError;
		return nullptr;
	}
	glfwMakeContextCurrent(made->window_);
	glfwSwapInterval(waitForDisplay ? 1 : 0);
	// Before ImGui's backend, which calls these after its own.
	glfwSetWindowUserPointer(made->window_, made.get());
	glfwSetKeyCallback(made->window_, noteKey);
	glfwSetMouseButtonCallback(made->window_, noteMouseButton);
	made->keyWatch_ = KeyWatch::start(made->window_, made->clock_);

	IMGUI_CHECKVERSION();
	ImGui::CreateContext();
	ImGui::GetIO().IniFilename = nullptr;  // nothing of the layout is kept between runs
	ImGui::StyleColorsDark();
	if (!ImGui_ImplGlfw_InitForOpenGL(made->window_, true) || !ImGui_ImplOpenGL3_Init("#version 410 core")) {
		*error = "Dear ImGui could not start on the window's context";
		return nullptr;
	}
	// Set only once both backends are running, because the destructor shuts both down on the
	// strength of this flag.
	made->imgui_ = true;
	return made;
}

ViewWindow::~ViewWindow()
{
	keyWatch_.reset();  // its connection lets go of the window before the window goes
	// The backends go before the ImGui context they belong to, and before the window, whose OpenGL
	// context the renderer needs to free its objects.
	if (imgui_) {
		ImGui_ImplOpenGL3_Shutdown();
		ImGui_ImplGlfw_Shutdown();
		ImGui::DestroyContext();
	}
	if (window_)
		glfwDestroyWindow(window_);
	glfwTerminate();
}

void ViewWindow::noteKey(GLFWwindow* window, int key, int scancode, int action, int)
{
	ViewWindow* view = static_cast<ViewWindow*>(glfwGetWindowUserPointer(window));
	if (!view || action != GLFW_PRESS || key == GLFW_KEY_UNKNOWN)
		return;
	const double now = view->clock_();
	// KeyWatch's time is used when it has one for this scancode; without a watch or a match, the
	// press gets the time of this callback.
	const std::optional<double> watched = view->keyWatch_ ? view->keyWatch_->claim(scancode, now) : std::nullopt;
	view->keyPresses_.push_back({ key, watched.value_or(now) });
}

void ViewWindow::noteMouseButton(GLFWwindow* window, int, int action, int)
{
	ViewWindow* view = static_cast<ViewWindow*>(glfwGetWindowUserPointer(window));
	if (view && action == GLFW_PRESS)
		view->lastMousePress_ = view->clock_();
}

std::vector<ViewWindow::TimedKey> ViewWindow::takeKeyPresses()
{
	std::vector<TimedKey> taken;
	taken.swap(keyPresses_);
	return taken;
}

bool ViewWindow::closeAsked() const
{
	return glfwWindowShouldClose(window_);
}

void ViewWindow::beginFrame()
{
	glfwPollEvents();
	ImGui_ImplOpenGL3_NewFrame();
	ImGui_ImplGlfw_NewFrame();
	ImGui::NewFrame();
}

void ViewWindow::endFrame()
{
	ImGui::Render();
	const ImageSize size = framebufferSize();
	// The frame may have been drawn through other framebuffers, so the window's own is bound
	// again, with a viewport in pixels rather than screen coordinates.
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glViewport(0, 0, size.width, size.height);
	// The picture is laid over what is there: without a fresh black each frame, transparent
	// output would pile up over the frames before it.
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ViewWindow::finishReading()
{
	// ImGui's frame is over: what the events change is its input for the next.
	const GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
	// The wait below passes no flush flag, so without this the fence might never reach the GPU and
	// the loop might not end.
	glFlush();
	// A zero timeout only asks for the fence's state. A failed wait also leaves the loop, since it
	// is not GL_TIMEOUT_EXPIRED.
	while (glClientWaitSync(drawn, 0, 0) == GL_TIMEOUT_EXPIRED)
		glfwWaitEventsTimeout(kEventWaitSeconds);
	glDeleteSync(drawn);
}

void ViewWindow::swap()
{
	glfwSwapBuffers(window_);
}

void ViewWindow::waitReading(double seconds)
{
	const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	// Any event ends a GLFW wait early, so the rest is worked out anew: an event 4 ms into a 10 ms
	// wait leaves 6 ms. With zero or negative seconds no events are read.
	for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now())
		glfwWaitEventsTimeout(std::chrono::duration<double>(until - now).count());
}

ImageSize ViewWindow::framebufferSize() const
{
	ImageSize size{ 0, 0 };
	glfwGetFramebufferSize(window_, &size.width, &size.height);
	return size;
}

RgbaImage ViewWindow::readBack() const
{
	const ImageSize size = framebufferSize();
	RgbaImage image(size.width, size.height);
	std::vector<std::uint8_t> rows(image.pixels.size());
	GLint oldRead = 0;
	GLint oldBuffer = 0;
	GLint oldAlignment = 0;
	glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
	glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
	// The read buffer belongs to the bound framebuffer, so it is saved after binding the window's
	// and restored before the old binding returns.
	glGetIntegerv(GL_READ_BUFFER, &oldBuffer);
	glReadBuffer(GL_BACK);
	// Rows must be tightly packed to fit the vector: at width 3 a row is 12 bytes, which an
	// alignment of 8 would pad to 16.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
	glReadBuffer(static_cast<GLenum>(oldBuffer));
	glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));
	const std::size_t rowBytes = static_cast<std::size_t>(size.width) * 4u;
	for (int y = 0; y < size.height; ++y) {
		// OpenGL gives the bottom row first; with a height of 4, image row 0 comes from row 3.
		std::memcpy(image.at(0, y), &rows[static_cast<std::size_t>(size.height - 1 - y) * rowBytes], rowBytes);
		for (int x = 0; x < size.width; ++x)
			image.at(x, y)[3] = 255;  // the window is opaque whatever its alpha channel holds
	}
	return image;
}

void ViewWindow::toggleFullScreen()
{
	if (glfwGetWindowMonitor(window_)) {
		glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedWidth_, windowedHeight_, GLFW_DONT_CARE);
		return;
	}
	GLFWmonitor* monitor = glfwGetPrimaryMonitor();
	const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
	if (!mode)
		return;
	// Read before the switch, which changes both; the way back to windowed mode depends on these
	// values.
	glfwGetWindowPos(window_, &windowedX_, &windowedY_);
	glfwGetWindowSize(window_, &windowedWidth_, &windowedHeight_);
	glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

}  // namespace tools::view
