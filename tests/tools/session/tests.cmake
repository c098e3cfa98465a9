# Opening the plugin a command names, in-process: the built one, and names that lead elsewhere.
emberlich_test(PluginSessionTest PLUGIN LIBS render_tool_run PROPERTIES TIMEOUT 120)
# --preset's names: files, installed presets by name, and the refusal that lists them.
emberlich_test(InstalledPresetsTest LIBS emberlich_tool render_tool_run)
