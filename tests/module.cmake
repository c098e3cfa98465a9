# What the plugin module exports, read from its own dynamic symbol table.
emberlich_test(ModuleExportsTest PLUGIN LIST_AT_TEST_TIME)
