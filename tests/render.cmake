# The `emberlich` tool: its command-line rules in-process, and the built tool rendering the
# built plugin on the real driver, as a user runs it.
emberlich_test(ToolOptionsTest LIBS emberlich_cli)
emberlich_test(LoopCrossfadeTest LIBS emberlich_tool)
emberlich_test(TimeEstimateTest LIBS emberlich_tool)

# A source plugin that refuses every instance.
add_library(RenderRefusingPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/RenderRefusingPlugin.cpp)
target_include_directories(RenderRefusingPlugin PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(RenderRefusingPlugin PROPERTIES PREFIX "")

add_library(render_tool_run STATIC ${CMAKE_CURRENT_LIST_DIR}/RenderToolRun.cpp)
target_link_libraries(render_tool_run PUBLIC emberlich_tool GTest::gtest)
target_include_directories(render_tool_run PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(render_tool_run PRIVATE EMBERLICH_TOOL_PATH="$<TARGET_FILE:emberlich>")
emberlich_warnings(render_tool_run)

# What a render sends the plugin frame by frame, planned in-process from its command line.
add_library(planned_values STATIC ${CMAKE_CURRENT_LIST_DIR}/PlannedValues.cpp)
target_link_libraries(planned_values PUBLIC emberlich_cli GTest::gtest)
target_include_directories(planned_values PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
emberlich_warnings(planned_values)

foreach(test IN ITEMS RenderErrorsTest RenderEstimateTest RenderImageTest RenderLoopTest RenderStopTest SheetCommandTest)
	emberlich_test(${test} TOOL)
endforeach()
emberlich_test(RenderParamsTest TOOL LIBS planned_values)

# The presets shipped in presets/, read in-process against the plugin and drawn by the tool.
emberlich_test(PresetFilesTest PLUGIN TOOL DEFINES EMBERLICH_PRESETS_DIR="${PROJECT_SOURCE_DIR}/presets")
