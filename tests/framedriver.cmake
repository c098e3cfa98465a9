# The frame driver: its clock and beat, then frames on the real driver.
emberlich_test(FrameClockTest LIBS fxkit)
emberlich_test(FrameDriverTest GL)

# The fixed step is read once per process: one process per value of the variable.
add_executable(FixedStepProbe ${CMAKE_CURRENT_LIST_DIR}/FixedStepProbe.cpp)
target_link_libraries(FixedStepProbe PRIVATE fxkit emberlich_host)
target_include_directories(FixedStepProbe PRIVATE ${CMAKE_CURRENT_LIST_DIR})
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
