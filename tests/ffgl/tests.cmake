# The dispatch in-process with a small plugin of the kit, and what a host sees of the built
# binary through plugMain: its answers, its exports and its log line.
emberlich_test(DispatchKitTest GL)
emberlich_test(PluginAbiTest PLUGIN LIBS emberlich_tool
	DEFINES EMBERLICH_THUMBNAIL_PNG="${PROJECT_SOURCE_DIR}/effect/thumbnail.png"
		EMBERLICH_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} EMBERLICH_VERSION_MINOR=${PROJECT_VERSION_MINOR})
emberlich_test(ModuleExportsTest PLUGIN LIST_AT_TEST_TIME)
emberlich_test(HostLogTest PLUGIN LIST_AT_TEST_TIME PROPERTIES ENVIRONMENT "MESA_GL_VERSION_OVERRIDE=3.3")
