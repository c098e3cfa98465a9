# The GL entry-point loader: its rules against fake platform lookups, then the real driver
# (EGL itself only to compare against the driver's answer).
emberlich_test(GlLoaderTest LIBS fxkit)
find_package(OpenGL REQUIRED COMPONENTS EGL)
emberlich_test(GlLoaderDriverTest GL LIBS OpenGL::EGL)
