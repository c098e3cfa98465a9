#pragma once
// A parameter as the host learns it through plugMain.

#include "ffgl/FFGLAbi.h"

#include <string>
#include <vector>

namespace host {

struct ParamLabel {
	std::string text;
	float value = 0.0f;
};

struct ParamDesc {
	FFUInt32 index = 0;
	std::string name;
	FFUInt32 type = 0;  // an fftype number
	std::string group;  // empty when the plugin names none
	float min = 0.0f;   // 0..1 when the plugin gives no range
	float max = 1.0f;
	float defaultValue = 0.0f;
	std::string defaultText;        // text and file parameters only
	std::vector<ParamLabel> labels; // option parameters only, in element order
};

// "float", "option", "red", ...; "type N" for numbers this host does not know.
std::string paramTypeName(FFUInt32 type);

bool isTextType(FFUInt32 type);

}  // namespace host
