# The flame program's shapes and fire surface on the real driver, through the GLSL rig.

# Reads effect/shaders/ pieces at test time and makes noise volumes; any GL test of the flame
# pieces may link it.
add_library(flame_shader_pieces STATIC
	${CMAKE_CURRENT_LIST_DIR}/FlameShaderPieces.cpp
	${CMAKE_CURRENT_LIST_DIR}/TestNoiseTexture.cpp)
target_include_directories(flame_shader_pieces PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(flame_shader_pieces PUBLIC fxkit)
target_compile_definitions(flame_shader_pieces PRIVATE
	EMBERLICH_SHADER_DIR="${PROJECT_SOURCE_DIR}/effect/shaders")
emberlich_warnings(flame_shader_pieces)

emberlich_test(ShapesTest GL LIBS glsl_rig flame_shader_pieces emberlich_core)
emberlich_test(SurfaceTest GL LIBS glsl_rig flame_shader_pieces emberlich_core)
