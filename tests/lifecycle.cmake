# The plugin binary over a host's whole session: unloading the module at the end.
add_plugin_test(ModuleUnloadTest ${CMAKE_CURRENT_LIST_DIR}/ModuleUnloadTest.cpp)
