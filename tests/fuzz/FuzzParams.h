#pragma once
// The real plugin's parameter table for the tool's fuzz targets: the built module, loaded once
// through plugMain as the tool loads it.

#include "host/ParamDesc.h"

#include <string>
#include <vector>

namespace fuzz {

// Aborts when the plugin cannot be loaded: a fuzzer without the real table proves nothing.
const std::vector<host::ParamDesc>& pluginParams();

// Aborts with `what` and the message when a message the tool would print is not fit to print:
// empty, long enough to flood a terminal, or carrying a control character.
void checkMessage(const char* what, const std::string& message);

}  // namespace fuzz
