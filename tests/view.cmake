# `emberlich view` under an Xvfb server the test starts and stops itself, on Mesa through GLX.
emberlich_test(ViewTest TOOL LIBS emberlich_view)
target_include_directories(ViewTest PRIVATE ${PROJECT_SOURCE_DIR}/tools)
