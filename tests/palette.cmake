# The flame palettes, the temperature field and the composite program on the real driver.

add_gl_test(flame_colour_test
	${CMAKE_CURRENT_LIST_DIR}/PaletteTest.cpp
	${CMAKE_CURRENT_LIST_DIR}/TempTest.cpp)
target_link_libraries(flame_colour_test PRIVATE glsl_rig flame_shader_pieces emberlich_core)

add_gl_test(composite_test ${CMAKE_CURRENT_LIST_DIR}/CompositeTest.cpp)
target_link_libraries(composite_test PRIVATE glsl_rig flame_shader_pieces)
