# Shader sources and programs, the shared GLSL chunks on the real driver, and an offline
# check of every source the plugin compiles with the reference compiler.

# The GLSL rig: evaluates shader expressions on the driver; link it into any GL test.
add_library(glsl_rig STATIC ${CMAKE_CURRENT_LIST_DIR}/GlslRig.cpp ${CMAKE_CURRENT_LIST_DIR}/FloatTargetDraw.cpp)
target_link_libraries(glsl_rig PUBLIC fxkit GTest::gtest)
target_include_directories(glsl_rig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
emberlich_warnings(glsl_rig)

emberlich_test(ShaderSourceTest GL LIBS glsl_rig)
emberlich_test(ShaderProgramTest GL LIBS glsl_rig)
emberlich_test(ShaderSourceListTest GL LIBS glsl_rig)
emberlich_test(GlslRigTest GL LIBS glsl_rig)
emberlich_test(CommonChunkTest GL LIBS glsl_rig)
emberlich_test(SnoiseChunkTest GL LIBS glsl_rig)

# Writes every listed source include-expanded; the test runs glslangValidator on each.
add_executable(dump_shader_sources ${CMAKE_CURRENT_LIST_DIR}/DumpShaderSources.cpp)
target_link_libraries(dump_shader_sources PRIVATE fxkit emberlich_core)
emberlich_warnings(dump_shader_sources)

find_program(GLSLANG_VALIDATOR glslangValidator)
add_test(NAME GlslValidator.EveryListedSourceHasNoErrors
	COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/GlslValidateSources.sh $<TARGET_FILE:dump_shader_sources>
		${GLSLANG_VALIDATOR} ${CMAKE_CURRENT_BINARY_DIR}/glsl_sources)
