# The GL entry-point loader: its rules against fake platform lookups, then the real driver.
add_executable(gl_loader_test ${CMAKE_CURRENT_LIST_DIR}/GlLoaderTest.cpp)
target_link_libraries(gl_loader_test PRIVATE fxkit GTest::gtest_main)
emberlich_warnings(gl_loader_test)
gtest_discover_tests(gl_loader_test)

# Needs the headless host's EGL context; EGL itself only to compare against the driver's answer.
find_package(OpenGL REQUIRED COMPONENTS EGL)
add_executable(gl_loader_driver_test ${CMAKE_CURRENT_LIST_DIR}/GlLoaderDriverTest.cpp)
target_link_libraries(gl_loader_driver_test PRIVATE fxkit emberlich_host OpenGL::EGL GTest::gtest_main)
emberlich_warnings(gl_loader_driver_test)
gtest_discover_tests(gl_loader_driver_test)
