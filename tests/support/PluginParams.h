#pragma once
// The real plugin's parameter table, read once through plugMain for in-process tests of the tool.

#include "host/ParamDesc.h"

#include <string>
#include <vector>

// Empty, with the test failed, when the plugin cannot be loaded.
const std::vector<host::ParamDesc>& pluginParams();

// The number of the parameter named exactly `name` in that table, so tests say which parameter
// they mean; fails the test and answers an impossible number when there is none.
FFUInt32 paramNumber(const std::string& name);
