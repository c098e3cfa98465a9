# Opening the plugin a command names, in-process: the built one, and names that lead elsewhere.
emberlich_test(PluginSessionTest PLUGIN LIBS render_tool_run PROPERTIES TIMEOUT 120)
