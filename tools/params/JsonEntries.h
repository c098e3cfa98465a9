#pragma once
// The top-level members of a presets or keys file, read with limits a hostile file cannot get
// past: nesting at most kDeepestJson deep, no key given twice in one object (JSON parsers keep
// one silently), and every number within a float's range, since that is what a parameter gets.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tools {

// A preset needs two levels and a keys file five; the rest is room.
constexpr int kDeepestJson = 32;

struct JsonEntry {
	std::string name;
	nlohmann::json value;
};

// The members of the object `text` holds, in the file's order. None with the problem, naming
// the entry it is in (without the file's name): "not JSON: ...", "Turn: 1e400 is out of range",
// "\"Turn\" is given twice", "nested deeper than 32", or, when the text is JSON but not an
// object, "must be a JSON object of parameter names to " + `whatItHolds`.
std::optional<std::vector<JsonEntry>> readJsonEntries(const std::string& text, const std::string& whatItHolds,
	std::string* error);

}  // namespace tools
