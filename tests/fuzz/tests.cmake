# The libFuzzer target over plugMain (EMBERLICH_FUZZER=ON, clang): the plugin's code in-process,
# instrumented for coverage, beside a real headless GL context. Run by scripts/test.sh for a
# bounded time over a copy of tests/fuzz/corpus.
if(EMBERLICH_FUZZER)
	# Coverage feedback from the plugin's own code; the harness and the host need none.
	foreach(lib IN ITEMS fxkit emberlich_core)
		target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
	endforeach()

	add_executable(plugmain_fuzzer
		${CMAKE_CURRENT_LIST_DIR}/PlugMainFuzzer.cpp
		${CMAKE_CURRENT_LIST_DIR}/PlugMainCalls.cpp)
	# Whole archives, as in the module: the effect registers itself from a static initialiser.
	target_link_libraries(plugmain_fuzzer PRIVATE
		"$<LINK_LIBRARY:WHOLE_ARCHIVE,emberlich_core>" "$<LINK_LIBRARY:WHOLE_ARCHIVE,fxkit>" emberlich_host)
	set_property(TARGET plugmain_fuzzer PROPERTY LINK_LIBRARY_OVERRIDE_fxkit WHOLE_ARCHIVE)
	set_property(TARGET plugmain_fuzzer PROPERTY LINK_LIBRARY_OVERRIDE_emberlich_core WHOLE_ARCHIVE)
	target_include_directories(plugmain_fuzzer PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
	target_link_options(plugmain_fuzzer PRIVATE -fsanitize=fuzzer)
	set_target_properties(plugmain_fuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
	emberlich_warnings(plugmain_fuzzer)
endif()
