# The real plugin binary, loaded and driven by the headless host.
add_plugin_test(PluginAbiTest ${CMAKE_CURRENT_LIST_DIR}/PluginAbiTest.cpp)
add_plugin_test(HostStateTest ${CMAKE_CURRENT_LIST_DIR}/HostStateTest.cpp)
# The plugin reads the fixed step once, before its first frame.
add_plugin_test(EndToEndTest ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp PROPERTIES ENVIRONMENT "RARUZ_FIXED_DT=0.04")
add_plugin_test(HostileHostTest ${CMAKE_CURRENT_LIST_DIR}/HostileHostTest.cpp)
