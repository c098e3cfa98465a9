# Helpers the tests share, each a small library; and GlslRigTest, the rig's own test.
add_library(audio_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/AudioFixture.cpp)
target_link_libraries(audio_fixture PUBLIC GTest::gtest)
target_include_directories(audio_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
emberlich_warnings(audio_fixture)

# GLSL functions run on the real driver, one value per pixel of a float target.
add_library(glsl_rig STATIC ${CMAKE_CURRENT_LIST_DIR}/GlslRig.cpp ${CMAKE_CURRENT_LIST_DIR}/FloatTargetDraw.cpp)
target_link_libraries(glsl_rig PUBLIC fxkit GTest::gtest)
target_include_directories(glsl_rig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
emberlich_warnings(glsl_rig)
emberlich_test(GlslRigTest GL LIBS glsl_rig)

# The flame program's shader pieces and small noise volumes made here.
add_library(flame_shader_pieces STATIC
	${CMAKE_CURRENT_LIST_DIR}/FlameShaderPieces.cpp
	${CMAKE_CURRENT_LIST_DIR}/TestNoiseTexture.cpp)
target_include_directories(flame_shader_pieces PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(flame_shader_pieces PUBLIC fxkit)
target_compile_definitions(flame_shader_pieces PRIVATE
	EMBERLICH_SHADER_DIR="${PROJECT_SOURCE_DIR}/effect/shaders")
emberlich_warnings(flame_shader_pieces)

# A source plugin that refuses every instance.
add_library(RenderRefusingPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/RenderRefusingPlugin.cpp)
target_include_directories(RenderRefusingPlugin PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(RenderRefusingPlugin PROPERTIES PREFIX "")

# Runs the built `emberlich` in a scratch folder and reads what it wrote.
add_library(render_tool_run STATIC ${CMAKE_CURRENT_LIST_DIR}/RenderToolRun.cpp)
target_link_libraries(render_tool_run PUBLIC emberlich_tool GTest::gtest)
target_include_directories(render_tool_run PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(render_tool_run PRIVATE EMBERLICH_TOOL_PATH="$<TARGET_FILE:emberlich>")
emberlich_warnings(render_tool_run)

# The real plugin's parameter table, for in-process tests of the tool.
add_library(plugin_params STATIC ${CMAKE_CURRENT_LIST_DIR}/PluginParams.cpp)
target_link_libraries(plugin_params PUBLIC emberlich_tool GTest::gtest)
target_include_directories(plugin_params PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
add_dependencies(plugin_params Emberlich)
emberlich_warnings(plugin_params)

# What a render sends the plugin frame by frame, planned in-process from its command line.
add_library(planned_values STATIC ${CMAKE_CURRENT_LIST_DIR}/PlannedValues.cpp)
target_link_libraries(planned_values PUBLIC emberlich_cli GTest::gtest)
target_include_directories(planned_values PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
add_dependencies(planned_values Emberlich)
emberlich_warnings(planned_values)
