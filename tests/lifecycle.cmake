# The plugin binary over a host's whole session: a thousand instances, interleaved instances,
# two contexts, and unloading the module at the end.
add_plugin_test(LifecycleStressTest ${CMAKE_CURRENT_LIST_DIR}/LifecycleStressTest.cpp PROPERTIES TIMEOUT 1200)
add_plugin_test(ModuleUnloadTest ${CMAKE_CURRENT_LIST_DIR}/ModuleUnloadTest.cpp)
