// Taps timed when they are made, on a steady clock the test holds, not on the view's frames:
// keys sent through the X server to the view's window, and OSC taps through the whole view in
// this process, drawing slow frames, on Xvfb.

#include "HeldClock.h"
#include "RenderToolRun.h"
#include "SendOscTap.h"
#include "XvfbServer.h"

#include "tools/live/OscServer.h"
#include "tools/session/PluginSession.h"
#include "tools/view/LiveView.h"
#include "tools/view/TapTempo.h"
#include "tools/view/ViewWindow.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

const testing::Environment* const gServer = useXvfbServer();

// A press and release of `keysym` delivered by the X server to the window, as a keyboard's are.
void sendKey(GLFWwindow* window, KeySym keysym, unsigned long serverTime)
{
	Display* display = glfwGetX11Display();
	XKeyEvent event{};
	event.display = display;
	event.window = glfwGetX11Window(window);
	event.root = DefaultRootWindow(display);
	event.keycode = XKeysymToKeycode(display, keysym);
	event.same_screen = True;
	for (const int type : { KeyPress, KeyRelease }) {
		event.type = type;
		event.time = serverTime++;
		XEvent sent{};
		sent.xkey = event;
		ASSERT_NE(XSendEvent(display, event.window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &sent), 0);
	}
	XSync(display, False);
}

// A press and release of the left mouse button in the window.
void sendClick(GLFWwindow* window, unsigned long serverTime)
{
	Display* display = glfwGetX11Display();
	XButtonEvent event{};
	event.display = display;
	event.window = glfwGetX11Window(window);
	event.root = DefaultRootWindow(display);
	event.button = Button1;
	event.x = 20;
	event.y = 20;
	event.same_screen = True;
	for (const int type : { ButtonPress, ButtonRelease }) {
		event.type = type;
		event.time = serverTime++;
		XEvent sent{};
		sent.xbutton = event;
		ASSERT_NE(XSendEvent(display, event.window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &sent), 0);
	}
	XSync(display, False);
}

// T pressed, or the mouse pressed (on the Tap button, in the view), half a second apart gives
// 120 bpm, however long the frames take. A key keeps the moment it was pressed even when the
// window reads it only after a slow frame (the frame here going on for 0.3 s after the key); a
// click is timed when the window reads it, which it does while it waits for the next frame.
TEST(TapTiming, KeysAndClicksAreTimedWhenMade)
{
	HeldClock clock(100.0);
	std::string error;
	const std::unique_ptr<tools::view::ViewWindow> window =
		tools::view::ViewWindow::open("taps", { 400, 300 }, false, clock.reader(), &error);
	ASSERT_TRUE(window) << error;
	for (const bool keys : { true, false }) {
		SCOPED_TRACE(keys ? "the T key" : "the mouse");
		tools::view::TapTempo tempo(90.0f);
		for (int tap = 0; tap < 4; ++tap) {
			const double made = 100.0 + 0.5 * tap + (keys ? 0.0 : 10.0);
			clock.now = made;
			const int readsBefore = clock.reads;
			const unsigned long serverTime = 1000 + 10ul * static_cast<unsigned long>(tap);
			if (keys) {
				sendKey(window->handle(), XK_t, serverTime);
				ASSERT_TRUE(waitFor([&] { return clock.reads > readsBefore; })) << "the key watched, tap " << tap;
				clock.now = made + 0.3;
			} else {
				sendClick(window->handle(), serverTime);
			}
			std::vector<tools::view::ViewWindow::TimedKey> presses;
			ASSERT_TRUE(waitFor([&] {
				window->waitReading(0.001);
				presses = window->takeKeyPresses();
				return keys ? !presses.empty() : window->lastMousePress() == made;
			})) << "tap " << tap;
			double tapped = window->lastMousePress();
			if (keys) {
				ASSERT_EQ(presses.size(), 1u) << "a press, not a repeat";
				EXPECT_EQ(presses[0].key, GLFW_KEY_T);
				tapped = presses[0].at;
			}
			EXPECT_DOUBLE_EQ(tapped, made) << "tap " << tap;
			clock.now = made + 0.3;
			EXPECT_TRUE(tempo.tap(tapped, tapped));
		}
		EXPECT_NEAR(tempo.bpm(), 120.0f, 120.0f * 0.02f);
	}
}

// The whole view in this process at 5 frames a second (each frame at least 200 ms, the plugin
// stepping 0.2 s): OSC taps half a second apart on the held clock reach the frames late and
// together, and the tempo sent is still 120, not what the frames' steps would make of them.
TEST(TapTiming, OscTapsThroughTheViewKeepTheirTimes)
{
	HeldClock clock(100.0);
	std::string error;
	const std::string folder = scratchFolder("view-tap-timing");
	tools::view::LiveViewSettings settings;
	settings.preview = { 64, 36 };
	settings.fps = 5.0;
	settings.bpm = 90.0f;
	settings.screenshot = folder + "/shot.png";
	settings.screenshotAfter = 4;
	settings.clock = clock.reader();

	// The window goes last: the plugin lets go of its GL objects while the context is still there.
	std::unique_ptr<tools::view::ViewWindow> window;
	const std::unique_ptr<tools::PluginSession> session = tools::PluginSession::open(EMBERLICH_PLUGIN_PATH, &error);
	ASSERT_TRUE(session) << error;
	tools::view::LiveInputs inputs;
	inputs.osc = tools::live::OscServer::open("127.0.0.1", 0, &error, settings.clock);
	ASSERT_TRUE(inputs.osc) << error;
	const int port = std::stoi(inputs.osc->address().substr(inputs.osc->address().rfind(':') + 1));
	for (int tap = 0; tap < 4; ++tap) {
		clock.now = 100.0 + 0.5 * tap;
		const int readsBefore = clock.reads;
		sendOscTap(port);
		ASSERT_TRUE(waitFor([&] { return clock.reads > readsBefore; })) << "tap " << tap;
	}
	clock.now = 103.0;
	window = tools::view::ViewWindow::open("taps", { 424, 240 }, false, settings.clock, &error);
	ASSERT_TRUE(window) << error;
	std::vector<float> values;
	for (const host::ParamDesc& desc : session->params())
		values.push_back(desc.defaultValue);

	testing::internal::CaptureStdout();
	const bool ran = tools::view::runLiveView(settings, *session, *window, values, nullptr, inputs, &error);
	const std::string out = testing::internal::GetCapturedStdout();
	ASSERT_TRUE(ran) << error;
	double bpm = 0.0;
	const std::size_t line = out.find("the last frame's beat: ");
	ASSERT_NE(line, std::string::npos) << out;
	ASSERT_EQ(std::sscanf(out.c_str() + line, "the last frame's beat: %lf bpm", &bpm), 1) << out;
	EXPECT_NEAR(bpm, 120.0, 120.0 * 0.02) << out;
	std::printf("%s", out.c_str());
}

}  // namespace
