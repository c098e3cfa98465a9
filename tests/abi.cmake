# The real plugin binary, loaded and driven by the headless host.
emberlich_test(PluginAbiTest PLUGIN LIBS emberlich_tool
	DEFINES EMBERLICH_THUMBNAIL_PNG="${PROJECT_SOURCE_DIR}/effect/thumbnail.png")
emberlich_test(HostStateTest PLUGIN)
# A fixed step, so instances drawn side by side show the same moment.
emberlich_test(HostileHostTest PLUGIN PROPERTIES ENVIRONMENT "RARUZ_FIXED_DT=0.04")
# The plugin reads the fixed step once, before its first frame.
emberlich_test(EndToEndTest PLUGIN PROPERTIES ENVIRONMENT "RARUZ_FIXED_DT=0.04")
