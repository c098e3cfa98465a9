/*
 * Turns the text of a map into something a frame can be driven by, in two stages. Parsing splits
 * the text into a name, two ends and perhaps a band, with no knowledge of the plugin; resolving
 * then ties each name to a position in the plugin's parameter list and checks type and range. Both
 * stop at the first failure, return nothing and leave the reason in the caller's error string,
 * which must not be null. The decay curve at the end stands apart and depends on the time since a
 * beat alone.
 */
#include "tools/audio/ParamMaps.h"

#include "tools/base/Numbers.h"
#include "tools/params/ParamSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tools::audio {
namespace {

// A beat map's fall: this many e-folds per beat, so a hit reads as a hit (a quarter of the way
// left after a quarter beat) yet still moves on the frames up to the next beat.
constexpr double kBeatDecayPerBeat = 4.0;

std::string trimmed(const std::string& text)
{
	// The cast matters: std::isspace is undefined for a negative char, which a non-ASCII byte can
	// be.
	const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
	const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
	const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
	// In blank text the forward search ends at end() and the backward one at begin(), so first is
	// not below last and the result is empty.
	return first < last ? std::string(first, last) : std::string();
}

std::string mapForm(MapDriver driver)
{
	return driver == MapDriver::Level ? "NAME=A..B or NAME=A..B@BAND (e.g. Intensity=0.5..2, Size=0.40..0.48@bass)"
									  : "NAME=A..B (e.g. Glow=0.6..2)";
}

// What cannot follow the track, and why, by the parameter's type; none for a number.
struct UnmappableRow {
	FFUInt32 type;
	const char* why;
};
constexpr UnmappableRow kUnmappable[] = {
	{ fftype::Option, "an option, whose labels do not lie on a line between two values" },
	{ fftype::Red, "a colour channel, which moves only with its colour" },
	{ fftype::Green, "a colour channel, which moves only with its colour" },
	{ fftype::Blue, "a colour channel, which moves only with its colour" },
	{ fftype::Boolean, "a switch, which is on or off" },
	{ fftype::Event, "an event, which fires rather than holds a value" },
	{ fftype::Text, "a text parameter" },
	{ fftype::File, "a file parameter" },
};

std::optional<std::string> unmappable(FFUInt32 type)
{
	for (const UnmappableRow& row : kUnmappable) {
		if (row.type == type)
			return std::string(row.why);
	}
	// Reached when no row gave a reason of its own, so a type missing from the table is refused
	// here rather than driven as a number.
	if (type != fftype::Standard)
		return "of type " + host::paramTypeName(type) + ", not a number this tool knows";
	return std::nullopt;
}

std::string quoted(const ParamMapText& map)
{
	return (map.preset.empty() ? "" : map.preset + ": ") + mapOptionName(map.driver) + " '" + map.text + "'";
}

}  // namespace

const char* mapOptionName(MapDriver driver)
{
	return driver == MapDriver::Level ? "--audio-map" : "--beat-map";
}

std::optional<ParamMapText> parseParamMap(const std::string& text, MapDriver driver, std::string* error)
{
	ParamMapText map;
	map.driver = driver;
	map.text = text;
	const auto malformed = [&]() -> std::optional<ParamMapText> {
		*error = "'" + text + "' is not " + mapForm(driver);
		return std::nullopt;
	};
	// The first equals sign splits the text, so a name cannot contain one, while an at sign before
	// it stays part of the name.
	const std::size_t equals = text.find('=');
	if (equals == std::string::npos)
		return malformed();
	map.name = trimmed(text.substr(0, equals));
	std::string values = text.substr(equals + 1);
	const std::size_t at = values.find('@');
	if (at != std::string::npos) {
		if (driver == MapDriver::Beats) {
			*error = "'" + text + "': a beat map follows the beats, not a band; it is " + mapForm(driver);
			return std::nullopt;
		}
		const std::string bandName = trimmed(values.substr(at + 1));
		map.band = parseAudioBand(bandName);
		if (!map.band) {
			*error = "'" + text + "': no band '" + bandName + "'; the bands are all, bass, mid and treble";
			return std::nullopt;
		}
		// The band has to come off before the numbers are read: "0.40..0.48@bass" becomes
		// "0.40..0.48", whose halves are then "0.40" and "0.48".
		values = values.substr(0, at);
	}
	const std::size_t dots = values.find("..");
	if (map.name.empty() || dots == std::string::npos)
		return malformed();
	const std::optional<double> from = parseNumber(trimmed(values.substr(0, dots)));
	const std::optional<double> to = parseNumber(trimmed(values.substr(dots + 2)));
	if (!from || !to)
		return malformed();
	// The ends are not put in order, so "2..0.5" is kept as a map that falls as its driver rises.
	map.from = *from;
	map.to = *to;
	return map;
}

std::optional<std::vector<ParamMap>> resolveParamMaps(const std::vector<host::ParamDesc>& params,
	const std::vector<ParamMapText>& maps, AudioBand levelBand, std::string* error)
{
	std::vector<ParamMap> resolved;
	for (const ParamMapText& map : maps) {
		const host::ParamDesc* desc = findParam(params, map.name);
		if (!desc) {
			*error = quoted(map) + ": " + unknownParamMessage(params, map.name);
			return std::nullopt;
		}
		if (const std::optional<std::string> why = unmappable(desc->type)) {
			*error = quoted(map) + ": " + desc->name + " is " + *why + "; only number parameters follow the track";
			return std::nullopt;
		}
		// Testing the two ends is enough, as a value between them lies within the range too.
		for (const double end : { map.from, map.to }) {
			// In the plugin's float, as --set judges it, so "0.1" reaches a range that starts at 0.1f.
			if (static_cast<float>(end) < desc->min || static_cast<float>(end) > desc->max) {
				*error = quoted(map) + ": " + shortNumber(end) + " is outside the range of " + desc->name + ", "
					+ shortNumber(desc->min) + " to " + shortNumber(desc->max);
				return std::nullopt;
			}
		}
		// This subtraction needs desc to point into params itself, not at a copy of the entry.
		const auto at = static_cast<std::size_t>(desc - params.data());
		// Compares resolved positions rather than the names as typed, so two spellings that find
		// the same parameter still clash.
		for (const ParamMap& earlier : resolved) {
			if (earlier.at == at) {
				*error = quoted(map) + ": " + desc->name + " is mapped already, by " + earlier.text
					+ "; a parameter follows one map";
				return std::nullopt;
			}
		}
		// A map without a band of its own takes levelBand. Beat maps get it too, as the parser
		// never gives them one.
		resolved.push_back({ map.driver, quoted(map), at, desc->index, static_cast<float>(map.from),
			static_cast<float>(map.to), map.band.value_or(levelBand) });
	}
	return resolved;
}

double beatDecay(double beats)
{
	if (beats <= 0.0)
		return 1.0;
	if (beats >= 1.0)
		return 0.0;
	// An exponential, lowered and stretched so it lands on 0 exactly as the next beat strikes.
	const double floor = std::exp(-kBeatDecayPerBeat);
	// Subtracting the floor makes the end 0, and dividing by what remains keeps the start at 1.
	// Half a beat in, (0.135 - 0.018) / 0.982 leaves about 0.12.
	return (std::exp(-kBeatDecayPerBeat * beats) - floor) / (1.0 - floor);
}

}  // namespace tools::audio
