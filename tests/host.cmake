# The headless host library on the real driver and the real plugin binary; its cases are listed
# at test time, which keeps the build free of GL and of the plugin's state.
emberlich_test(HostTest PLUGIN LIST_AT_TEST_TIME)
