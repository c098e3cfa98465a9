# The GL toolkit on the real driver: its objects, draw state, uniforms, the entry-point loader,
# shader sources and programs.
emberlich_test(TextureTest GL)
emberlich_test(RenderTargetTest GL)
emberlich_test(DrawStateTest GL)
emberlich_test(UniformTest GL)
emberlich_test(GlLoaderTest LIBS fxkit)
find_package(OpenGL REQUIRED COMPONENTS EGL)
emberlich_test(GlLoaderDriverTest GL LIBS OpenGL::EGL)
emberlich_test(ShaderSourceTest GL LIBS glsl_rig)
emberlich_test(ShaderProgramTest GL LIBS glsl_rig)
