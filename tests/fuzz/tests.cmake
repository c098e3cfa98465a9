# The libFuzzer targets (EMBERLICH_FUZZER=ON, clang), each run by scripts/test-sanitize.sh for its
# share of a bounded time over a copy of its seed corpus:
#   plugmain_fuzzer  the plugin's code in-process beside a real headless GL context (corpus/)
#   osc_fuzzer       a datagram through the view's OSC reading, without a socket (osc-corpus/)
#   settings_fuzzer  a file's text read as a preset (its maps too) and as keys (settings-corpus/)
# The last two read the real plugin's parameter table, loaded from the built module.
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

	# Coverage feedback from the tool's readers; liblo's parsing is Debian's, uninstrumented.
	foreach(lib IN ITEMS emberlich_tool emberlich_view)
		target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
	endforeach()
	foreach(fuzzer IN ITEMS osc settings)
		set(name ${fuzzer}_fuzzer)
		add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/FuzzParams.cpp)
		target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
		target_link_libraries(${name} PRIVATE emberlich_view)
		target_compile_definitions(${name} PRIVATE EMBERLICH_PLUGIN_PATH="$<TARGET_FILE:Emberlich>")
		target_link_options(${name} PRIVATE -fsanitize=fuzzer)
		add_dependencies(${name} Emberlich)
		set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
		emberlich_warnings(${name})
	endforeach()
	target_sources(osc_fuzzer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/OscDatagramFuzzer.cpp)
	target_sources(settings_fuzzer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SettingsFilesFuzzer.cpp)
endif()
