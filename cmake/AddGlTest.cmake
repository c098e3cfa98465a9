# add_gl_test(<name> <sources>...): an in-process test with a headless context and the GL toolkit.
function(add_gl_test name)
	add_executable(${name} ${ARGN})
	target_link_libraries(${name} PRIVATE fxkit emberlich_host GTest::gtest_main)
	target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
	emberlich_warnings(${name})
	gtest_discover_tests(${name})
endfunction()
