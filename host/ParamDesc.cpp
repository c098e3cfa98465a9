/*
 * Maps parameter type numbers to words, and groups text and file as the types whose default
 * describeParameter reads as a string pointer, not as a float's bits.
 */
#include "host/ParamDesc.h"

namespace host {

std::string paramTypeName(FFUInt32 type)
{
	switch (type) {
	case fftype::Boolean: return "boolean";
	case fftype::Event: return "event";
	case fftype::Red: return "red";
	case fftype::Green: return "green";
	case fftype::Blue: return "blue";
	case fftype::Standard: return "float";
	case fftype::Option: return "option";
	case fftype::File: return "file";
	case fftype::Text: return "text";
	default: return "type " + std::to_string(type);
	}
}

bool isTextType(FFUInt32 type)
{
	return type == fftype::Text || type == fftype::File;
}

}  // namespace host
