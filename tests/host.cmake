# The headless host library on the real driver and the real plugin binary.
add_executable(host_tests ${CMAKE_CURRENT_LIST_DIR}/HostTest.cpp)
target_link_libraries(host_tests PRIVATE emberlich_host GTest::gtest_main)
target_compile_definitions(host_tests PRIVATE EMBERLICH_PLUGIN_PATH="$<TARGET_FILE:Emberlich>")
add_dependencies(host_tests Emberlich)
emberlich_warnings(host_tests)
# Listing at test time keeps the build free of GL and of the plugin's state.
gtest_discover_tests(host_tests DISCOVERY_MODE PRE_TEST)
