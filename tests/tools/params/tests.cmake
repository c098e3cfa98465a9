emberlich_test(ParamSettingsTest LIBS plugin_params)
emberlich_test(BuildScheduleTest LIBS plugin_params render_tool_run)
# The presets shipped in presets/, read in-process against the plugin and drawn by the tool.
emberlich_test(PresetFilesTest PLUGIN TOOL LIBS plugin_params audio_fixture DEFINES EMBERLICH_PRESETS_DIR="${PROJECT_SOURCE_DIR}/presets")
