# What the plugin module exports, read from its own dynamic symbol table.
add_executable(module_exports_tests ${CMAKE_CURRENT_LIST_DIR}/ModuleExportsTest.cpp)
target_link_libraries(module_exports_tests PRIVATE GTest::gtest_main)
target_compile_definitions(module_exports_tests PRIVATE EMBERLICH_PLUGIN_PATH="$<TARGET_FILE:Emberlich>")
add_dependencies(module_exports_tests Emberlich)
emberlich_warnings(module_exports_tests)
gtest_discover_tests(module_exports_tests DISCOVERY_MODE PRE_TEST)
