# Emberlich itself: its per-frame set-up, clock, GL resources and uniforms; every listed source
# compiled as the plugin compiles it and checked by glslangValidator; and the finished plugin end
# to end, against the golden pictures in golden/.
emberlich_test(FrameSetupTest LIBS emberlich_core)
emberlich_test(FlameClockTest LIBS emberlich_core)
emberlich_test(EffectResourcesTest GL LIBS emberlich_core)
emberlich_test(EffectUniformsTest GL LIBS emberlich_core)
emberlich_test(EffectUniformCacheTest GL LIBS emberlich_core)
emberlich_test(ShaderSourceListTest GL LIBS glsl_rig)

add_executable(dump_shader_sources ${CMAKE_CURRENT_LIST_DIR}/DumpShaderSources.cpp)
target_link_libraries(dump_shader_sources PRIVATE fxkit emberlich_core)
emberlich_warnings(dump_shader_sources)
find_program(GLSLANG_VALIDATOR glslangValidator)
add_test(NAME GlslValidator.EveryListedSourceHasNoErrors
	COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/GlslValidateSources.sh $<TARGET_FILE:dump_shader_sources>
		${GLSLANG_VALIDATOR} ${CMAKE_CURRENT_BINARY_DIR}/glsl_sources)

emberlich_test(EndToEndTest PLUGIN PROPERTIES ENVIRONMENT "RARUZ_FIXED_DT=0.04")
# Every shape, palette and background, compared with the PNGs under golden/
# (scripts/update-goldens.sh redraws them on purpose).
emberlich_test(GoldenImageTest PLUGIN LIBS emberlich_tool
	DEFINES EMBERLICH_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden"
		EMBERLICH_GOLDEN_FAILURE_DIR="${CMAKE_CURRENT_BINARY_DIR}/golden-failures")
