# The GL entry-point loader: rules against fake platform lookups, then the real driver.
add_executable(gl_loader_test ${CMAKE_CURRENT_LIST_DIR}/GlLoaderTest.cpp)
target_link_libraries(gl_loader_test PRIVATE fxkit GTest::gtest_main)
emberlich_warnings(gl_loader_test)
gtest_discover_tests(gl_loader_test)
