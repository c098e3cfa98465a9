# What the plugin module exports, read from its own dynamic symbol table.
emberlich_test(ModuleExportsTest PLUGIN LIST_AT_TEST_TIME)

# What the plugin says through the host's log callback on a context below OpenGL 4.1.
emberlich_test(HostLogTest PLUGIN LIST_AT_TEST_TIME PROPERTIES ENVIRONMENT "MESA_GL_VERSION_OVERRIDE=3.3")
