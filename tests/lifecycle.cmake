# The plugin binary over a host's whole session: a thousand instances, interleaved instances,
# two contexts, and unloading the module at the end.
emberlich_test(LifecycleStressTest PLUGIN PROPERTIES TIMEOUT 1200)
emberlich_test(ModuleUnloadTest PLUGIN)
