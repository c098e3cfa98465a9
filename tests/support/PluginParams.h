#pragma once
// The real plugin's parameter table, read once through plugMain for in-process tests of the tool.

#include "host/ParamDesc.h"

#include <vector>

// Empty, with the test failed, when the plugin cannot be loaded.
const std::vector<host::ParamDesc>& pluginParams();
