# The view under Xvfb: its window, its frames against the renderer's, its tap tempo.
emberlich_test(ViewCommandTest TOOL XVFB LIBS emberlich_view)
# The view hearing sound through SDL's disk driver and OSC over loopback, under Xvfb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TEST_LIBLO REQUIRED IMPORTED_TARGET liblo)
emberlich_test(ViewLiveTest TOOL XVFB LIBS emberlich_tool audio_fixture PkgConfig::TEST_LIBLO)
