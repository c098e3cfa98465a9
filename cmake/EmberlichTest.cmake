# emberlich_test(<Name> [GL] [PLUGIN] [TOOL] [XVFB] [LIST_AT_TEST_TIME] [SOURCES <files>...]
#                [LIBS <libraries>...] [DEFINES <definitions>...] [PROPERTIES <properties>...])
#
# A test file per unit: <Name>.cpp beside the tests.cmake that calls this. Its GoogleTest cases
# become CTest tests named Suite.Case, so `ctest -R DrawState` finds DrawStateTest's cases.
# The helpers in tests/support/ and the project's own headers are on its include path.
#
# Linking a test program costs more than compiling most test files, so the files of one folder
# are built into one program, named after the folder: tests/tools/cli/ makes tools_cli_tests.
# Each case still runs as a process of its own. A file with CTest properties or listed at test
# time is a program of its own, <Name>; files that start an X server share a second program of
# their folder, <folder>_xvfb_tests, so the others never start one.
#   GL                 in-process, with a headless GL context and the GL toolkit (fxkit, host library)
#   PLUGIN             loads the built plugin binary through the host library; EMBERLICH_PLUGIN_PATH names it
#   TOOL               runs the built `emberlich` tool (tests/support/RenderToolRun.h); REFUSING_PLUGIN_PATH
#                      names a plugin that refuses every instance
#   XVFB               starts Xvfb for the whole program (tests/support/XvfbServer.h)
#   LIST_AT_TEST_TIME  lists its cases when the tests run instead of at build time
#   SOURCES, LIBS, DEFINES  further files, libraries and compile definitions
#   PROPERTIES         CTest properties for every case
function(emberlich_test name)
	cmake_parse_arguments(PARSE_ARGV 1 arg "GL;PLUGIN;TOOL;XVFB;LIST_AT_TEST_TIME" ""
		"SOURCES;LIBS;DEFINES;PROPERTIES")
	# Inside a function this is the folder of the list file that called it.
	set(sources ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp ${arg_SOURCES})
	if(arg_PROPERTIES OR arg_LIST_AT_TEST_TIME)
		set(program ${name})
	else()
		file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_LIST_DIR})
		string(REPLACE "/" "_" program "${folder}")
		if(arg_XVFB)
			string(APPEND program "_xvfb")
		endif()
		string(APPEND program "_tests")
	endif()

	if(NOT TARGET ${program})
		emberlich_test_program(${program})
		set(discovery)
		if(arg_LIST_AT_TEST_TIME)
			set(discovery DISCOVERY_MODE PRE_TEST)
		endif()
		if(arg_PROPERTIES)
			gtest_discover_tests(${program} ${discovery} PROPERTIES ${arg_PROPERTIES})
		else()
			gtest_discover_tests(${program} ${discovery})
		endif()
	endif()
	target_sources(${program} PRIVATE ${sources})
	target_link_libraries(${program} PRIVATE ${arg_LIBS})
	emberlich_test_defines(${program} ${arg_DEFINES})
	if(arg_GL)
		target_link_libraries(${program} PRIVATE fxkit emberlich_host)
	endif()
	if(arg_PLUGIN)
		target_link_libraries(${program} PRIVATE emberlich_host)
		emberlich_test_defines(${program} EMBERLICH_PLUGIN_PATH="$<TARGET_FILE:Emberlich>")
		add_dependencies(${program} Emberlich)
	endif()
	if(arg_TOOL)
		target_link_libraries(${program} PRIVATE render_tool_run)
		emberlich_test_defines(${program} REFUSING_PLUGIN_PATH="$<TARGET_FILE:RenderRefusingPlugin>"
			EMBERLICH_VERSION="${PROJECT_VERSION}" EMBERLICH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
		add_dependencies(${program} emberlich Emberlich RenderRefusingPlugin)
	endif()
endfunction()

# The test files are most of what the build compiles, and their own code is the cases, not what
# they test: they are built quicker than the rest, at -O1 with line tables (file and line in a
# failure or a sanitizer's stack), and GoogleTest, the heaviest header each reads, is compiled
# once into emberlich_test_pch, which every test program starts from.
function(emberlich_test_flags target)
	emberlich_warnings(${target})
	if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
		target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
	endif()
endfunction()

# LLVM's linker links the test programs several times faster than the system's; what ships is
# linked as before.
find_program(EMBERLICH_LLD ld.lld)

function(emberlich_test_program program)
	add_executable(${program})
	target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR})
	target_link_libraries(${program} PRIVATE GTest::gtest_main)
	emberlich_test_flags(${program})
	if(EMBERLICH_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
		target_link_options(${program} PRIVATE -fuse-ld=lld)
	endif()
	if(NOT TARGET emberlich_test_pch)
		# An executable, so the header is compiled with the programs' own code-model flags.
		file(WRITE ${CMAKE_BINARY_DIR}/generated/TestPchMain.cpp "int main() { return 0; }\n")
		add_executable(emberlich_test_pch EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/generated/TestPchMain.cpp)
		target_link_libraries(emberlich_test_pch PRIVATE GTest::gtest)
		emberlich_test_flags(emberlich_test_pch)
		target_precompile_headers(emberlich_test_pch PRIVATE <gtest/gtest.h>)
	endif()
	target_precompile_headers(${program} REUSE_FROM emberlich_test_pch)
endfunction()

# A program's files share its compile definitions: the same name may not mean two things.
function(emberlich_test_defines program)
	get_target_property(defined ${program} COMPILE_DEFINITIONS)
	if(NOT defined)
		set(defined)
	endif()
	foreach(definition IN LISTS ARGN)
		string(REGEX REPLACE "=.*" "" macro "${definition}")
		foreach(existing IN LISTS defined)
			string(REGEX REPLACE "=.*" "" existing_macro "${existing}")
			if(existing_macro STREQUAL macro AND NOT existing STREQUAL definition)
				message(FATAL_ERROR "${program}: ${macro} is defined as both ${existing} and ${definition}")
			endif()
		endforeach()
		if(NOT definition IN_LIST defined)
			target_compile_definitions(${program} PRIVATE ${definition})
			list(APPEND defined ${definition})
		endif()
	endforeach()
endfunction()
