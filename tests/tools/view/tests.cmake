# The view under Xvfb: its window, its frames against the renderer's, its tap tempo.
emberlich_test(ViewCommandTest TOOL XVFB LIBS emberlich_view)
# Taps timed on a clock the test holds: keys through the X server, OSC through the whole view.
find_package(glfw3 3.3 REQUIRED)
find_package(X11 REQUIRED)
emberlich_test(TapTimingTest TOOL XVFB PLUGIN LIBS emberlich_view glfw X11::X11)
# The view hearing sound through SDL's disk driver and OSC over loopback, under Xvfb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TEST_LIBLO REQUIRED IMPORTED_TARGET liblo)
emberlich_test(ViewLiveTest TOOL XVFB LIBS emberlich_tool audio_fixture PkgConfig::TEST_LIBLO)
# The parameter panel in Dear ImGui with no window: it scrolls every parameter into sight.
pkg_check_modules(TEST_IMGUI REQUIRED IMPORTED_TARGET imgui)
emberlich_test(ParamPanelTest LIBS emberlich_view plugin_params PkgConfig::TEST_IMGUI)
