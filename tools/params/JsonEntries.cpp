#include "tools/params/JsonEntries.h"

#include "tools/base/QuotedInput.h"

#include <cfloat>
#include <cmath>
#include <unordered_set>

namespace tools {
namespace {

using Json = nlohmann::json;

// Builds the entries from nlohmann's parse events, checking each as it comes, so a file is
// refused at its first fault without being built whole (nlohmann's own builder would keep the
// last of two equal keys and recurse without a bound when printing or comparing).
class CheckedEntries : public nlohmann::json_sax<Json> {
public:
	explicit CheckedEntries(std::string whatItHolds) : whatItHolds_(std::move(whatItHolds)) {}

	std::vector<JsonEntry> entries;
	std::string problem;

	bool null() override { return place(Json(nullptr)) != nullptr; }
	bool boolean(bool value) override { return place(Json(value)) != nullptr; }
	bool number_integer(number_integer_t value) override { return place(Json(value)) != nullptr; }
	bool number_unsigned(number_unsigned_t value) override { return place(Json(value)) != nullptr; }
	bool number_float(number_float_t value, const string_t& text) override
	{
		// Any number past a float's largest would reach the plugin as infinity.
		if (!(std::fabs(value) <= static_cast<double>(FLT_MAX)))
			return refuse(inEntry() + quotedInput(text) + " is out of range");
		return place(Json(value)) != nullptr;
	}
	bool string(string_t& value) override { return place(Json(std::move(value))) != nullptr; }
	bool binary(binary_t&) override { return refuse("binary values are not JSON"); }

	bool start_object(std::size_t) override { return open(Json::value_t::object); }
	bool end_object() override { return close(); }
	bool start_array(std::size_t) override { return open(Json::value_t::array); }
	bool end_array() override { return close(); }

	bool key(string_t& name) override
	{
		Open& top = open_.back();
		if (!top.keys.insert(name).second)
			return refuse((open_.size() > 1 ? inEntry() : std::string()) + "\"" + quotedInput(name) + "\" is given twice");
		top.key = std::move(name);
		return true;
	}

	bool parse_error(std::size_t, const std::string& lastToken, const nlohmann::detail::exception& wrong) override
	{
		// nlohmann's number overflow (406) is an out-of-range number, not bad syntax.
		if (wrong.id == 406)
			return refuse(inEntry() + quotedInput(lastToken) + " is out of range");
		// Its text starts with "[json.exception.parse_error.101] ", which helps nobody, and ends
		// with the token it last read, which may be anything up to the whole file.
		std::string what = wrong.what();
		const std::size_t bracket = what.find("] ");
		if (bracket != std::string::npos)
			what = what.substr(bracket + 2);
		const std::size_t lastRead = what.find("; last read: ");
		if (lastRead != std::string::npos)
			what = what.substr(0, lastRead) + "; last read: '" + quotedInput(lastToken) + "'";
		return refuse("not JSON: " + what);
	}

private:
	// One object or array not yet closed. The top level's container is null: its members go
	// into `entries`.
	struct Open {
		Json* container = nullptr;
		std::string key;
		std::unordered_set<std::string> keys;
	};

	bool refuse(const std::string& why)
	{
		if (problem.empty())
			problem = why;
		return false;
	}

	// "Turn: " inside a top-level entry; empty outside one.
	std::string inEntry() const
	{
		return open_.empty() || open_.front().keys.empty() ? std::string() : quotedInput(open_.front().key) + ": ";
	}

	bool wrongTop() { return refuse("must be a JSON object of parameter names to " + whatItHolds_); }

	// Where a new value goes; null when the text is not an object.
	Json* place(Json value)
	{
		if (open_.empty()) {
			wrongTop();
			return nullptr;
		}
		Open& top = open_.back();
		if (!top.container) {
			entries.push_back({ top.key, std::move(value) });
			return &entries.back().value;
		}
		if (top.container->is_object())
			return &((*top.container)[top.key] = std::move(value));
		top.container->push_back(std::move(value));
		return &top.container->back();
	}

	bool open(Json::value_t kind)
	{
		if (open_.empty() && kind == Json::value_t::object) {
			open_.push_back({});
			return true;
		}
		if (open_.size() >= static_cast<std::size_t>(kDeepestJson))
			return refuse(inEntry() + "nested deeper than " + std::to_string(kDeepestJson));
		Json* container = place(Json(kind));
		if (!container)
			return false;
		open_.push_back({ container, {}, {} });
		return true;
	}

	bool close()
	{
		open_.pop_back();
		return true;
	}

	std::string whatItHolds_;
	std::vector<Open> open_;
};

}  // namespace

std::optional<std::vector<JsonEntry>> readJsonEntries(const std::string& text, const std::string& whatItHolds,
	std::string* error)
{
	CheckedEntries checked(whatItHolds);
	if (!Json::sax_parse(text, &checked) || !checked.problem.empty()) {
		*error = checked.problem.empty() ? "not JSON" : checked.problem;
		return std::nullopt;
	}
	return std::move(checked.entries);
}

}  // namespace tools
