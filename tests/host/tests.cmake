# The host library: contexts, framebuffers and the plugin module, loaded and unloaded.
emberlich_test(HostTest PLUGIN LIST_AT_TEST_TIME)
emberlich_test(ModuleUnloadTest PLUGIN)
