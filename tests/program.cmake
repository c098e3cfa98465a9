# The effect's two programs as the plugin embeds them, and the flame march, on the real driver.
add_gl_test(flame_program_test ${CMAKE_CURRENT_LIST_DIR}/FlameProgramTest.cpp)
target_link_libraries(flame_program_test PRIVATE emberlich_core glsl_rig flame_shader_pieces)
