# add_gl_test(<name> <sources>...): an in-process test with a headless context and the GL toolkit.
function(add_gl_test name)
	add_executable(${name} ${ARGN})
	target_link_libraries(${name} PRIVATE fxkit emberlich_host GTest::gtest_main)
	target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
	emberlich_warnings(${name})
	gtest_discover_tests(${name})
endfunction()

# add_plugin_test(<name> <source> [PROPERTIES ...]): a test that loads the built plugin binary
# through the headless host only, as a host application would; EMBERLICH_PLUGIN_PATH names it.
function(add_plugin_test name source)
	add_executable(${name} ${source})
	target_link_libraries(${name} PRIVATE emberlich_host GTest::gtest_main)
	target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
	target_compile_definitions(${name} PRIVATE EMBERLICH_PLUGIN_PATH="$<TARGET_FILE:Emberlich>")
	add_dependencies(${name} Emberlich)
	emberlich_warnings(${name})
	gtest_discover_tests(${name} ${ARGN})
endfunction()
