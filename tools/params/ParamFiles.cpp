/*
 * Turns JSON text into parameter settings, key tracks or map texts, and turns current values back
 * into a preset. A parameter entry is looked up by name, claimed in EntriesByParam so nothing is
 * set twice, then passed through jsonValue, which writes the JSON value as text for resolveValue.
 * The first problem ends the reading with no result. Inner helpers leave the file and parameter
 * out of their errors, and the callers put them in front.
 */
#include "tools/params/ParamFiles.h"

#include "tools/base/QuotedInput.h"
#include "tools/base/SmallFile.h"
#include "tools/base/TextFile.h"
#include "tools/params/JsonEntries.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace tools {
namespace {

using Json = nlohmann::json;

std::optional<std::vector<JsonEntry>> readEntries(const std::string& text, const std::string& path,
	const std::string& whatItHolds, std::string* error)
{
	std::optional<std::vector<JsonEntry>> entries = readJsonEntries(text, whatItHolds, error);
	// The parser's problem comes without the file's name; it is added here, so callers return this
	// error as it stands.
	if (!entries)
		*error = quotedInput(path, path.size()) + ": " + *error;
	return entries;
}

// Must describe the same kinds valueText accepts. Option and colour are tested before the range,
// so a colour's first channel is described as a triple and not by its own minimum and maximum.
std::string kindWanted(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc)
{
	if (desc.type == fftype::Option)
		return "a label or its number";
	if (isColourStart(params, desc))
		return "[r, g, b]";
	return "a number from " + shortNumber(desc.min) + " to " + shortNumber(desc.max);
}

// The JSON value as the text --set would take, once its kind fits the parameter.
std::optional<std::string> valueText(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc,
	const Json& value, std::string* error)
{
	const bool colour = isColourStart(params, desc);
	char number[40];
	// A bare number also serves an option, as the number behind its label. It cannot stand for a
	// colour, which needs all three channels.
	if (value.is_number() && !colour) {
		// Nine significant digits are enough to bring any float back unchanged. The longest such
		// text, like -1.23456789e-308, has 16 characters, well within the buffer.
		std::snprintf(number, sizeof number, "%.9g", value.get<double>());
		return std::string(number);
	}
	if (value.is_string() && desc.type == fftype::Option)
		return value.get<std::string>();
	// The element check comes before the loop because get<double> throws on a value that is not a
	// number. [1, 0.5, 0] becomes "1,0.5,0".
	if (value.is_array() && colour && value.size() == 3
		&& std::all_of(value.begin(), value.end(), [](const Json& channel) { return channel.is_number(); })) {
		std::string text;
		for (const Json& channel : value) {
			std::snprintf(number, sizeof number, "%.9g", channel.get<double>());
			text += (text.empty() ? "" : ",") + std::string(number);
		}
		return text;
	}
	*error = "wants " + kindWanted(params, desc) + ", not " + quotedInput(value.dump());
	return std::nullopt;
}

// resolveValue's errors start with the parameter's name, which the caller has already said.
std::string withoutName(const std::string& message, const host::ParamDesc& desc)
{
	const std::string prefix = desc.name + ": ";
	// With position 0, rfind matches at the start only, so the name stays where it appears later
	// in the message.
	return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

std::optional<ParamSetting> jsonValue(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc,
	const Json& value, std::string* error)
{
	const std::optional<std::string> text = valueText(params, desc, value, error);
	if (!text)
		return std::nullopt;
	std::optional<ParamSetting> setting = resolveValue(params, desc, *text, error);
	if (!setting)
		*error = withoutName(*error, desc);
	return setting;
}

std::optional<Ease> easeNamed(const Json& ease)
{
	// A JSON value that is not a string equals neither name, so a number or null ends as none
	// without a type check of its own.
	if (ease == "linear")
		return Ease::Linear;
	if (ease == "smooth")
		return Ease::Smooth;
	return std::nullopt;
}

// One parameter's keys: the channels it moves, or none with the problem (without the file and
// parameter, which the caller adds).
std::optional<std::vector<KeyedChannel>> keyedChannels(const std::vector<host::ParamDesc>& params,
	const host::ParamDesc& desc, const Json& entry, std::string* error)
{
	// An entry is either the bare list of keys or an object such as {"keys": [[0, 1], [2, 5]],
	// "ease": "smooth"}. The bare list, and an object without "ease", move linearly.
	const Json* keys = &entry;
	Ease ease = Ease::Linear;
	if (entry.is_object()) {
		for (const auto& member : entry.items()) {
			// Refusing unknown members keeps a misspelt "ease" from being passed over and the
			// track quietly staying linear.
			if (member.key() != "keys" && member.key() != "ease") {
				*error = "unknown member \"" + quotedInput(member.key()) + "\"; the members are \"keys\" and \"ease\"";
				return std::nullopt;
			}
		}
		// On a const Json, operator[] requires the key to exist, so this test has to come before
		// the lookup below.
		if (!entry.contains("keys")) {
			*error = "no \"keys\" list";
			return std::nullopt;
		}
		keys = &entry["keys"];
		if (entry.contains("ease")) {
			const std::optional<Ease> named = easeNamed(entry["ease"]);
			if (!named) {
				*error = "ease " + quotedInput(entry["ease"].dump()) + " is not \"linear\" or \"smooth\"";
				return std::nullopt;
			}
			ease = *named;
		}
	}
	if (!keys->is_array() || keys->empty()) {
		*error = "wants a list of [seconds, value] keys, e.g. [[0, " + std::string(desc.type == fftype::Option ? "\"...\"" : "1")
			+ "], [2, ...]]";
		return std::nullopt;
	}
	// Options have no values between their labels, so they step whatever ease was named. A wrong
	// ease name has still been refused above.
	if (desc.type == fftype::Option)
		ease = Ease::Step;

	std::vector<KeyedChannel> channels;
	double previous = 0.0;
	for (std::size_t at = 0; at < keys->size(); ++at) {
		const Json& key = (*keys)[at];
		const std::string keyName = "key " + std::to_string(at + 1) + " " + quotedInput(key.dump());
		// The order of the tests matters: key[0] may be read only once the key is known to be an
		// array of two.
		if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
			*error = keyName + ": a key is [seconds, value]";
			return std::nullopt;
		}
		const double seconds = key[0].get<double>();
		if (seconds < 0.0) {
			*error = keyName + ": the time is negative; times count from the clip's first frame";
			return std::nullopt;
		}
		// Equal times pass, and both keys are kept in the file's order: times 0, 2, 2 are
		// accepted, while 0, 2, 1 stops at key 3.
		if (at > 0 && seconds < previous) {
			*error = keyName + ": the time comes before the key before it (" + shortNumber(previous)
				+ " s); keys go in time order";
			return std::nullopt;
		}
		previous = seconds;
		const std::optional<ParamSetting> value = jsonValue(params, desc, key[1], error);
		if (!value) {
			*error = keyName + ": " + *error;
			return std::nullopt;
		}
		// The first key creates the channels, and resizing to the same count later leaves their
		// tracks alone. When a colour resolves to three values, the keys [0, [1, 0, 0]] and [2,
		// [0, 0, 1]] give three tracks of two keys, the first going from 1 to 0 and the last from
		// 0 to 1.
		channels.resize(value->values.size());
		for (std::size_t channel = 0; channel < value->values.size(); ++channel) {
			channels[channel].index = value->values[channel].index;
			channels[channel].track.ease = ease;
			channels[channel].track.keys.push_back({ seconds, value->values[channel].value });
		}
	}
	return channels;
}

bool isMapsKey(const std::string& name)
{
	// These two names are reserved in a preset: presetFromText takes them for map lists before it
	// looks for a parameter, and presetMapTextsFromText reads nothing else.
	return name == kPresetLevelMapsKey || name == kPresetBeatMapsKey;
}

bool holdsControlCharacter(const std::string& text)
{
	// The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
	// fall below 0x20 and be taken for control characters.
	return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// One list of map texts; none with the problem (without the file's name, which the caller adds).
std::optional<std::vector<std::string>> mapTexts(const JsonEntry& entry, std::string* error)
{
	const std::string example = entry.name == kPresetLevelMapsKey ? "[\"Intensity=0.8..1.8\", \"Size=0.4..0.5@bass\"]"
																 : "[\"Glow=0.6..1.4\"]";
	if (!entry.value.is_array()) {
		*error = "\"" + entry.name + "\" wants a list of maps as the option takes them, e.g. " + example + ", not "
			+ quotedInput(entry.value.dump());
		return std::nullopt;
	}
	if (entry.value.size() > kMostPresetMaps) {
		*error = "\"" + entry.name + "\" holds " + std::to_string(entry.value.size()) + " maps; a preset holds at most "
			+ std::to_string(kMostPresetMaps);
		return std::nullopt;
	}
	// An empty list is accepted and gives no texts.
	std::vector<std::string> texts;
	for (std::size_t at = 0; at < entry.value.size(); ++at) {
		const Json& map = entry.value[at];
		const std::string name = "\"" + entry.name + "\" map " + std::to_string(at + 1) + " " + quotedInput(map.dump());
		if (!map.is_string()) {
			*error = name + ": a map is a text, e.g. " + example;
			return std::nullopt;
		}
		const std::string& text = map.get_ref<const std::string&>();
		if (text.size() > kLongestPresetMap || holdsControlCharacter(text)) {
			*error = name + ": a map is one line of at most " + std::to_string(kLongestPresetMap) + " characters";
			return std::nullopt;
		}
		texts.push_back(text);
	}
	return texts;
}

}  // namespace

// Which entry of a file set each parameter, so two entries that reach the same one (a colour
// given whole and by a channel, or one name spelt two ways) are refused instead of one silently
// winning by the file's order.
class EntriesByParam {
public:
	// Keeps a reference to `params`, which must outlive this object, and one empty slot per
	// parameter.
	explicit EntriesByParam(const std::vector<host::ParamDesc>& params) : params_(params), names_(params.size()) {}

	// False with an error naming both entries when `desc` (with its channels) was set before.
	bool claim(const std::string& path, const host::ParamDesc& desc, const std::string& entry, std::string* error)
	{
		// A colour at index 4 covers 4, 5 and 6, so a later entry for channel 5 finds its name
		// there, and so does the colour when the channel came first.
		const std::size_t count = isColourStart(params_, desc) ? 3 : 1;
		for (std::size_t at = desc.index; at < desc.index + count && at < names_.size(); ++at) {
			if (!names_[at].empty()) {
				*error = path + ": \"" + names_[at] + "\" and \"" + entry + "\" both set " + params_[at].name
					+ "; give a colour whole or by its channels, and each parameter once";
				return false;
			}
		}
		// Names are entered only after every slot was found free, so a refused claim leaves no
		// marks.
		for (std::size_t at = desc.index; at < desc.index + count && at < names_.size(); ++at)
			names_[at] = entry;
		return true;
	}

private:
	const std::vector<host::ParamDesc>& params_;
	std::vector<std::string> names_;  // per parameter index: the entry that set it, or empty
};

std::optional<std::vector<ParamSetting>> readPreset(const std::string& path, const std::vector<host::ParamDesc>& params,
	std::string* error)
{
	const std::optional<std::string> text = readSmallFile(path, kLargestSettingsFile, error);
	return text ? presetFromText(*text, path, params, error) : std::nullopt;
}

// Works on text already in memory; `path` serves only to name the file in errors.
std::optional<std::vector<ParamSetting>> presetFromText(const std::string& text, const std::string& path,
	const std::vector<host::ParamDesc>& params, std::string* error)
{
	const std::optional<std::vector<JsonEntry>> document =
		readEntries(text, path, "values, e.g. {\"Shape\": \"Head\", \"Turn\": 30}", error);
	if (!document)
		return std::nullopt;
	std::vector<ParamSetting> settings;
	EntriesByParam entries(params);
	for (const JsonEntry& item : *document) {
		// Only the maps' form here, their grammar being the options' (judged where they are
		// read), so every reader of a preset refuses a list that is not one.
		if (isMapsKey(item.name)) {
			// Called for its check alone: the texts are dropped here, and presetMapTextsFromText
			// is what returns them.
			if (!mapTexts(item, error)) {
				*error = path + ": " + *error;
				return std::nullopt;
			}
			continue;
		}
		const host::ParamDesc* desc = findParam(params, item.name);
		if (!desc) {
			*error = path + ": " + unknownParamMessage(params, quotedInput(item.name));
			return std::nullopt;
		}
		if (!entries.claim(path, *desc, item.name, error))
			return std::nullopt;
		std::optional<ParamSetting> setting = jsonValue(params, *desc, item.value, error);
		if (!setting) {
			*error = path + ": " + desc->name + ": " + *error;
			return std::nullopt;
		}
		settings.push_back(std::move(*setting));
	}
	return settings;
}

std::optional<PresetMapTexts> readPresetMapTexts(const std::string& path, std::string* error)
{
	const std::optional<std::string> text = readSmallFile(path, kLargestSettingsFile, error);
	return text ? presetMapTextsFromText(*text, path, error) : std::nullopt;
}

std::optional<PresetMapTexts> presetMapTextsFromText(const std::string& text, const std::string& path,
	std::string* error)
{
	const std::optional<std::vector<JsonEntry>> document =
		readEntries(text, path, "values, e.g. {\"Shape\": \"Head\", \"Turn\": 30}", error);
	if (!document)
		return std::nullopt;
	// Parameter entries are passed over unchecked, as there is no parameter list to hold them
	// against. A preset with neither maps key gives two empty lists, not a failure.
	PresetMapTexts maps;
	for (const JsonEntry& item : *document) {
		if (!isMapsKey(item.name))
			continue;
		std::optional<std::vector<std::string>> texts = mapTexts(item, error);
		if (!texts) {
			*error = path + ": " + *error;
			return std::nullopt;
		}
		(item.name == kPresetLevelMapsKey ? maps.level : maps.beats) = std::move(*texts);
	}
	return maps;
}

std::optional<std::vector<KeyedChannel>> readKeys(const std::string& path, const std::vector<host::ParamDesc>& params,
	std::string* error)
{
	const std::optional<std::string> text = readSmallFile(path, kLargestSettingsFile, error);
	return text ? keysFromText(*text, path, params, error) : std::nullopt;
}

std::optional<std::vector<KeyedChannel>> keysFromText(const std::string& text, const std::string& path,
	const std::vector<host::ParamDesc>& params, std::string* error)
{
	const std::optional<std::vector<JsonEntry>> document =
		readEntries(text, path, "lists of [seconds, value], e.g. {\"Turn\": [[0, -30], [2, 30]]}", error);
	if (!document)
		return std::nullopt;
	std::vector<KeyedChannel> keyed;
	EntriesByParam entries(params);
	for (const JsonEntry& item : *document) {
		// The maps keys have no special meaning in a keys file; every entry must name a parameter.
		const host::ParamDesc* desc = findParam(params, item.name);
		if (!desc) {
			*error = path + ": " + unknownParamMessage(params, quotedInput(item.name));
			return std::nullopt;
		}
		if (!entries.claim(path, *desc, item.name, error))
			return std::nullopt;
		std::optional<std::vector<KeyedChannel>> channels = keyedChannels(params, *desc, item.value, error);
		if (!channels) {
			*error = path + ": " + desc->name + ", " + *error;
			return std::nullopt;
		}
		// A parameter may add several channels, one for each value its keys resolve to.
		keyed.insert(keyed.end(), channels->begin(), channels->end());
	}
	return keyed;
}

std::string presetText(const std::vector<host::ParamDesc>& params, const std::vector<float>& values,
	const PresetMapTexts& maps)
{
	// Six significant digits, as values are shown everywhere else, rather than a float's noise.
	const auto rounded = [&](FFUInt32 index) { return std::stod(shortNumber(values.at(index))); };
	// An ordered_json keeps the order of insertion, so the preset lists parameters as `params`
	// does; a plain json would sort them by name. Values are looked up with at(), which throws
	// when `values` is too short for an index.
	nlohmann::ordered_json preset = nlohmann::ordered_json::object();
	for (std::size_t at = 0; at < params.size(); ++at) {
		const host::ParamDesc& desc = params[at];
		// A text could not be read back from the file, since valueText takes a string only for an
		// option.
		if (host::isTextType(desc.type))
			continue;
		if (isColourStart(params, desc)) {
			preset[desc.name] = { rounded(desc.index), rounded(desc.index + 1), rounded(desc.index + 2) };
			// Together with the loop's own step this passes the colour's other two channels.
			// Written again by themselves, they would make a preset that claim refuses.
			at += 2;
			continue;
		}
		// The number goes in first and gives way to the label whose value equals it exactly. An
		// option between labels keeps its number, which valueText also accepts.
		preset[desc.name] = rounded(desc.index);
		for (const host::ParamLabel& label : desc.labels) {
			if (desc.type == fftype::Option && label.value == values.at(desc.index))
				preset[desc.name] = label.text;
		}
	}
	// Empty lists are left out; reading the preset back gives the same empty lists.
	if (!maps.level.empty())
		preset[kPresetLevelMapsKey] = maps.level;
	if (!maps.beats.empty())
		preset[kPresetBeatMapsKey] = maps.beats;
	return preset.dump(2) + "\n";
}

bool writePreset(const std::string& path, const std::vector<host::ParamDesc>& params, const std::vector<float>& values,
	std::string* error, const PresetMapTexts& maps)
{
	return writeTextFile(path, presetText(params, values, maps), error);
}

}  // namespace tools
