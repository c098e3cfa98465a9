# The real plugin binary, loaded and driven by the headless host.
add_executable(PluginAbiTest ${CMAKE_CURRENT_LIST_DIR}/PluginAbiTest.cpp)
target_link_libraries(PluginAbiTest PRIVATE emberlich_host GTest::gtest_main)
target_compile_definitions(PluginAbiTest PRIVATE EMBERLICH_PLUGIN_PATH="$<TARGET_FILE:Emberlich>")
add_dependencies(PluginAbiTest Emberlich)
emberlich_warnings(PluginAbiTest)
gtest_discover_tests(PluginAbiTest)

add_executable(HostStateTest ${CMAKE_CURRENT_LIST_DIR}/HostStateTest.cpp)
target_link_libraries(HostStateTest PRIVATE emberlich_host GTest::gtest_main)
target_compile_definitions(HostStateTest PRIVATE EMBERLICH_PLUGIN_PATH="$<TARGET_FILE:Emberlich>")
add_dependencies(HostStateTest Emberlich)
emberlich_warnings(HostStateTest)
gtest_discover_tests(HostStateTest)

# Renders through the real binary; the plugin reads the fixed step once, before its first frame.
add_executable(EndToEndTest ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp)
target_link_libraries(EndToEndTest PRIVATE emberlich_host GTest::gtest_main)
target_compile_definitions(EndToEndTest PRIVATE EMBERLICH_PLUGIN_PATH="$<TARGET_FILE:Emberlich>")
add_dependencies(EndToEndTest Emberlich)
emberlich_warnings(EndToEndTest)
gtest_discover_tests(EndToEndTest PROPERTIES ENVIRONMENT "RARUZ_FIXED_DT=0.04")
