#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fx {

// A declared parameter's number: its position in every list and its host parameter number.
using ParamId = std::int32_t;

enum class ParamKind { Float, Option, ColorRed, ColorGreen, ColorBlue };

struct ParamDef {
	ParamKind kind;
	std::string name;
	float min;
	float max;
	std::vector<std::string> labels;  // Option only
};

}  // namespace fx
