# The plugin base: its clocks, the frame driver, the fixed step a host hands it, the host's GL
# state around every call, hostile hosts, and a host's whole session.
emberlich_test(FrameClockTest LIBS fxkit)
emberlich_test(FrameDriverTest GL)

# RARUZ_FIXED_DT as a host sets it: a step in seconds, at most 0.1; anything else is ignored.
add_executable(FixedStepProbe ${CMAKE_CURRENT_LIST_DIR}/FixedStepProbe.cpp)
target_link_libraries(FixedStepProbe PRIVATE fxkit emberlich_host)
target_include_directories(FixedStepProbe PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR})
emberlich_warnings(FixedStepProbe)
foreach(case IN ITEMS "0.02|0.02" "1|0.1" "0|measured" "-1|measured" "abc|measured")
	string(REPLACE "|" ";" parts "${case}")
	list(GET parts 0 value)
	list(GET parts 1 expected)
	add_test(NAME "FixedStep.${value}" COMMAND FixedStepProbe ${expected})
	set_tests_properties("FixedStep.${value}" PROPERTIES ENVIRONMENT "RARUZ_FIXED_DT=${value}")
endforeach()
add_test(NAME "FixedStep.absent" COMMAND FixedStepProbe measured)
set_tests_properties("FixedStep.absent" PROPERTIES ENVIRONMENT_MODIFICATION "RARUZ_FIXED_DT=unset:")

emberlich_test(HostStateTest PLUGIN)
emberlich_test(HostileHostTest PLUGIN PROPERTIES ENVIRONMENT "RARUZ_FIXED_DT=0.04")
# The longest test of all: a high COST starts it first, so it runs beside the others.
emberlich_test(LifecycleStressTest PLUGIN PROPERTIES TIMEOUT 1200 COST 1000)
