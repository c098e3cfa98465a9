# emberlich_test(<Name> [GL] [PLUGIN] [TOOL] [LIST_AT_TEST_TIME] [SOURCES <files>...]
#                [LIBS <libraries>...] [DEFINES <definitions>...] [PROPERTIES <properties>...])
#
# Every test program is made here, one per test file: <Name>.cpp beside the tests.cmake that
# calls this builds the executable <Name>, and its GoogleTest cases become CTest tests named
# Suite.Case, so `ctest -R DrawState` finds DrawStateTest's cases. The helpers in tests/support/
# and the project's own headers are on its include path.
#   GL                 in-process, with a headless GL context and the GL toolkit (fxkit, host library)
#   PLUGIN             loads the built plugin binary through the host library; EMBERLICH_PLUGIN_PATH names it
#   TOOL               runs the built `emberlich` tool (tests/support/RenderToolRun.h); REFUSING_PLUGIN_PATH
#                      names a plugin that refuses every instance
#   LIST_AT_TEST_TIME  lists its cases when the tests run instead of at build time
#   SOURCES, LIBS, DEFINES  further files, libraries and compile definitions
#   PROPERTIES         CTest properties for every case
function(emberlich_test name)
	cmake_parse_arguments(PARSE_ARGV 1 arg "GL;PLUGIN;TOOL;LIST_AT_TEST_TIME" ""
		"SOURCES;LIBS;DEFINES;PROPERTIES")
	# Inside a function this is the folder of the list file that called it.
	add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp ${arg_SOURCES})
	target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR})
	target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main)
	target_compile_definitions(${name} PRIVATE ${arg_DEFINES})
	if(arg_GL)
		target_link_libraries(${name} PRIVATE fxkit emberlich_host)
	endif()
	if(arg_PLUGIN)
		target_link_libraries(${name} PRIVATE emberlich_host)
		target_compile_definitions(${name} PRIVATE EMBERLICH_PLUGIN_PATH="$<TARGET_FILE:Emberlich>")
		add_dependencies(${name} Emberlich)
	endif()
	if(arg_TOOL)
		target_link_libraries(${name} PRIVATE render_tool_run)
		target_compile_definitions(${name} PRIVATE REFUSING_PLUGIN_PATH="$<TARGET_FILE:RenderRefusingPlugin>"
			EMBERLICH_VERSION="${PROJECT_VERSION}" EMBERLICH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
		add_dependencies(${name} emberlich Emberlich RenderRefusingPlugin)
	endif()
	emberlich_warnings(${name})
	set(discovery)
	if(arg_LIST_AT_TEST_TIME)
		set(discovery DISCOVERY_MODE PRE_TEST)
	endif()
	if(arg_PROPERTIES)
		gtest_discover_tests(${name} ${discovery} PROPERTIES ${arg_PROPERTIES})
	else()
		gtest_discover_tests(${name} ${discovery})
	endif()
endfunction()
