/*
 * Builds the option rows for a track and how it is read, each row pairing help text with a reader
 * that checks one argument and stores it through a pointer into the caller's options. The checkers
 * share one pattern: on bad text they write a message quoting it to `error` and return nothing.
 * Help texts quote the values `options` holds when the rows are made, so defaults must be set
 * beforehand, and the object must outlive the rows because the readers write to it later.
 */
#include "tools/cli/AudioOptions.h"

#include "tools/base/Numbers.h"
#include "tools/base/TempoLimits.h"
#include "tools/cli/SharedOptions.h"

#include <cmath>

namespace tools::audio {
namespace {

constexpr double kMaxGain = 100.0;
constexpr double kMaxBeatOffset = 60.0;  // seconds either way
// A whole day, 86400 seconds; firstBeat() accepts this value itself and refuses anything later.
constexpr double kLatestFirstBeat = 24.0 * 3600.0;  // seconds

std::optional<double> gain(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	// Zero is refused but the limit is allowed: 0.5 and 100 pass, 0 and 100.5 do not. The empty
	// test comes first because the comparisons dereference the value.
	if (!value || *value <= 0.0 || *value > kMaxGain) {
		*error = "'" + text + "' must be a number above 0 and at most " + numberText(kMaxGain);
		return std::nullopt;
	}
	return value;
}

std::optional<AudioBand> band(const std::string& text, std::string* error)
{
	const std::optional<AudioBand> value = parseAudioBand(text);
	// Both outcomes share the return below, since a failed parse is already the empty result the
	// caller expects.
	if (!value)
		*error = "'" + text + "' must be all, bass, mid or treble";
	return value;
}

std::optional<double> beatOffset(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	// Comparing the magnitude covers both directions with one limit: -60 and 60 pass, -60.5 does
	// not.
	if (!value || std::fabs(*value) > kMaxBeatOffset) {
		*error = "'" + text + "' must be a number of seconds from -" + numberText(kMaxBeatOffset) + " to "
			+ numberText(kMaxBeatOffset);
		return std::nullopt;
	}
	return value;
}

// Both ends within the tempos --bpm takes.
std::optional<TempoRange> tempoRange(const std::string& text, std::string* error)
{
	const std::size_t colon = text.find(':');
	// Without a colon both ends stay empty, so the check below refuses the text. The guard matters
	// because `npos` would make substr(0, npos) the whole text and `npos + 1` wrap to 0, reading a
	// lone "120" as both ends. For "90:140" the colon is at 2, giving "90" and "140".
	const std::optional<double> slowest = colon == std::string::npos ? std::nullopt : parseNumber(text.substr(0, colon));
	const std::optional<double> fastest = colon == std::string::npos ? std::nullopt : parseNumber(text.substr(colon + 1));
	// Both ends must have parsed before they are dereferenced, so the order of these tests
	// matters. Equal ends are refused too: "120:120" fails because MIN must be strictly below MAX.
	if (!slowest || !fastest || !tempoTaken(*slowest) || !tempoTaken(*fastest) || *slowest >= *fastest) {
		*error = "'" + text + "' must be MIN:MAX, tempos " + tempoLimitsText() + " bpm with MIN below MAX";
		return std::nullopt;
	}
	return TempoRange{ *slowest, *fastest };
}

std::optional<int> beatsPerBar(const std::string& text, std::string* error)
{
	// The text is compared exactly rather than parsed as a number, so "4.0" or "04" is refused.
	if (text == "3" || text == "4")
		return text == "3" ? 3 : 4;
	*error = "'" + text + "' must be 4 or 3";
	return std::nullopt;
}

std::optional<double> firstBeat(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	// Zero is allowed, for a track whose first beat is at its very start.
	if (!value || *value < 0.0 || *value > kLatestFirstBeat) {
		*error = "'" + text + "' must be a number of seconds, 0 or more";
		return std::nullopt;
	}
	return value;
}

// The common base of the rows here, which adds `needs` to a plain value row; callers then attach
// the reader.
OptionRow audioRow(const std::string& names, const std::string& argument, const std::vector<Relation>& needs,
	const std::string& help)
{
	OptionRow row = valueRow(names, argument, "audio", help);
	row.needs = needs;
	return row;
}

// A repeatable map, its form checked as the command line is read; its parameter is judged once
// the plugin is loaded.
OptionRow mapRow(MapDriver driver, std::vector<ParamMapText>* maps, const std::vector<Relation>& needs,
	const std::string& argument, const std::string& help)
{
	OptionRow row = audioRow(mapOptionName(driver), argument, needs, help);
	// The reader runs after this function has returned, so it captures `driver` by value; a
	// reference to the parameter would dangle.
	row.read = appendInto<ParamMapText>(maps,
		[driver](const std::string& text, std::string* error) { return parseParamMap(text, driver, error); });
	row.repeats = true;
	return row;
}

}  // namespace

OptionRow trackRow(std::string* file, const std::string& help)
{
	// Naming the track depends on no other option, hence the empty needs; the other rows are the
	// ones that may require it.
	OptionRow row = audioRow("--audio", "FILE", {}, help);
	row.read = readInto<std::string>(file, fileName);
	return row;
}

OptionRows levelRows(AudioOptions* options, const std::vector<Relation>& needs)
{
	// The default shown is read from `options` now, not when the help is printed.
	OptionRow gainRow = audioRow("--audio-gain", "G", needs,
		"scales the track's Audio Level, 1 putting the loud parts at about 1\n"
		"(default " + numberText(options->gain) + ")");
	gainRow.read = readInto<double>(&options->gain, gain);
	OptionRow bandRow = audioRow("--audio-band", "BAND", needs,
		std::string("what drives Audio Level: all, bass, mid or treble (default ") + audioBandName(options->band)
			+ ";\nthe kick and bass line, which carry the beat, are the bass)");
	bandRow.read = readInto<AudioBand>(&options->band, band);
	return { gainRow, bandRow };
}

OptionRows gridRows(AudioOptions* options, const std::vector<Relation>& needs)
{
	OptionRow rangeRow = audioRow("--bpm-range", "MIN:MAX", needs,
		"the tempos the tracked beat may take (default " + numberText(options->tempos.slowest) + ":"
			+ numberText(options->tempos.fastest) + ",\neach " + tempoLimitsText() + " bpm): a window on the levels the music beats\n"
			"at; when its likeliest tempo is outside, its half, double, two-thirds or\n"
			"three-halves inside is taken, e.g. 60:100 for a half-time feel. A range\n"
			"that holds none of them gets the tempo in it that fits best, with a warning");
	// One argument sets both ends together, so a refused range never leaves just one of them
	// changed.
	rangeRow.read = readInto<TempoRange>(&options->tempos, tempoRange);
	OptionRow firstRow = audioRow("--first-beat", "S", needs,
		"seconds into the track of a beat that starts a bar (the first kick, say):\n"
		"the tracked beats are numbered into bars from it, and moved to fall on it.\n"
		"With --bpm the grid is wholly by hand");
	firstRow.read = readInto<double>(&options->firstBeat, firstBeat);
	// The limit in the help and the one beatOffset() enforces come from the same constant, so they
	// change together.
	OptionRow offsetRow = audioRow("--beat-offset", "S", needs,
		"seconds the beat grid moves, later when positive (default " + numberText(options->beatOffset) + ",\nat most "
			+ numberText(kMaxBeatOffset) + " either way)");
	offsetRow.read = readInto<double>(&options->beatOffset, beatOffset);
	// The wording names the default first and 3 as the alternative, so it makes sense only while
	// the default is 4.
	OptionRow barRow = audioRow("--beats-per-bar", "N", needs,
		"beats in a bar: " + std::to_string(options->beatsPerBar) + " (the default) or 3 for a waltz or other\n"
		"three-four time; the plugin's pulse falls on every beat either way");
	barRow.read = readInto<int>(&options->beatsPerBar, beatsPerBar);
	return { rangeRow, firstRow, offsetRow, barRow };
}

OptionRows mapRows(AudioOptions* options, const std::vector<Relation>& needs)
{
	// Both rows are given the same `maps` list; the driver passed to parseParamMap() is what tells
	// a level map from a beat map.
	return {
		mapRow(MapDriver::Level, &options->maps, needs, "NAME=A..B[@BAND]",
			"drives a number parameter with the track's level, 0 to 1 (the level Audio\n"
			"Level gets, --audio-gain included): A where the band is silent, B where it\n"
			"is loud, with the same attack and release. BAND (all, bass, mid, treble)\n"
			"defaults to --audio-band. The map replaces the parameter's --set, ramp or\n"
			"keys on every frame. Repeatable, e.g.\n"
			"  --audio-map Intensity=0.5..2 --audio-map \"Turn=-15..15@treble\""),
		mapRow(MapDriver::Beats, &options->maps, needs, "NAME=A..B",
			"puts a number parameter at B on every beat of the track's grid, falling\n"
			"back to A by the next beat (fast, then gently). Replaces the parameter's\n"
			"--set, ramp or keys; a parameter takes one map. Repeatable, e.g.\n"
			"  --beat-map Glow=0.6..2"),
	};
}

const std::vector<Relation>& needsTrack()
{
	// Static because a reference is returned: the list is built on the first call and stays valid
	// afterwards.
	static const std::vector<Relation> needs = { { "--audio", "" } };
	return needs;
}

OptionRows audioRows(AudioOptions* options, const std::string& trackHelp)
{
	// The track row comes first and stands outside the needs, while the other three groups all
	// require it.
	return joinRows({ { trackRow(&options->file, trackHelp) }, levelRows(options, needsTrack()),
		gridRows(options, needsTrack()), mapRows(options, needsTrack()) });
}

}  // namespace tools::audio
