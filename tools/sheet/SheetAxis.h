#pragma once
// One direction of a contact sheet: a parameter and the values it takes across or down.
//   "Palette"                 every label of an option parameter
//   "Turn=-90:90:5"           5 evenly spaced values from -90 to 90
//   "Palette=Fire,Blue Flame" the values listed (labels or numbers)
//   "Glow Color=1,0.3,0;0,0,1" colours, each R,G,B, separated by ';'

#include "host/ParamDesc.h"
#include "tools/params/ParamSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

struct SheetAxis {
	std::string name;  // the parameter's host name
	std::vector<ParamSetting> steps;
};

// Most values one axis takes; a sheet of more cells is a mistake, not a picture.
constexpr long kMaxAxisSteps = 64;

// None with an error (the parameter names, its labels, or what a range looks like).
std::optional<SheetAxis> parseSheetAxis(const std::vector<host::ParamDesc>& params, const std::string& text,
	std::string* error);

// What a cell shows for one step, e.g. "Palette: Blue Flame" or "Turn: -45".
std::string stepLabel(const SheetAxis& axis, const ParamSetting& step);

}  // namespace tools
