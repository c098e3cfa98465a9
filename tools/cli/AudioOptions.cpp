#include "tools/cli/AudioOptions.h"

#include "tools/base/Numbers.h"

#include <cmath>

namespace tools::audio {
namespace {

constexpr double kMaxGain = 100.0;
constexpr double kMaxBeatOffset = 60.0;  // seconds either way
// --bpm-range takes tempos from the window --bpm takes, both ends excluded.
constexpr double kLowestBpm = 1.0;
constexpr double kHighestBpm = 1000.0;
constexpr double kLatestFirstBeat = 24.0 * 3600.0;  // seconds

std::optional<std::string> trackFile(const std::string& text, std::string* error)
{
	if (text.empty()) {
		*error = "needs a file name";
		return std::nullopt;
	}
	return text;
}

std::optional<double> gain(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value <= 0.0 || *value > kMaxGain) {
		*error = "'" + text + "' must be a number above 0 and at most 100";
		return std::nullopt;
	}
	return value;
}

std::optional<AudioBand> band(const std::string& text, std::string* error)
{
	const std::optional<AudioBand> value = parseAudioBand(text);
	if (!value)
		*error = "'" + text + "' must be all, bass, mid or treble";
	return value;
}

std::optional<double> beatOffset(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || std::fabs(*value) > kMaxBeatOffset) {
		*error = "'" + text + "' must be a number of seconds from -60 to 60";
		return std::nullopt;
	}
	return value;
}

std::optional<TempoRange> tempoRange(const std::string& text, std::string* error)
{
	const std::size_t colon = text.find(':');
	const std::optional<double> slowest = colon == std::string::npos ? std::nullopt : parseNumber(text.substr(0, colon));
	const std::optional<double> fastest = colon == std::string::npos ? std::nullopt : parseNumber(text.substr(colon + 1));
	if (!slowest || !fastest || *slowest <= kLowestBpm || *fastest >= kHighestBpm || *slowest >= *fastest) {
		*error = "'" + text + "' must be MIN:MAX, tempos above 1 and below 1000 bpm with MIN below MAX";
		return std::nullopt;
	}
	return TempoRange{ *slowest, *fastest };
}

std::optional<double> firstBeat(const std::string& text, std::string* error)
{
	const std::optional<double> value = parseNumber(text);
	if (!value || *value < 0.0 || *value > kLatestFirstBeat) {
		*error = "'" + text + "' must be a number of seconds, 0 or more";
		return std::nullopt;
	}
	return value;
}

// A repeatable map, its form checked as the command line is read; its parameter is judged once
// the plugin is loaded.
CLI::Option* defineMapOption(CLI::App* app, MapDriver driver, std::vector<ParamMapText>* maps, const std::string& help)
{
	CLI::Validator check(
		[driver](std::string& text) {
			std::string error;
			return parseParamMap(text, driver, &error) ? std::string() : error;
		},
		"");
	return app
		->add_option_function<std::vector<std::string>>(mapOptionName(driver),
			[driver, maps](const std::vector<std::string>& texts) {
				std::string error;
				for (const std::string& text : texts)
					maps->push_back(*parseParamMap(text, driver, &error));
			},
			help)
		->check(check)
		->allow_extra_args(false)
		->group("audio");
}

}  // namespace

void defineAudioOptions(CLI::App* app, AudioOptions* options)
{
	addParsedOption<std::string>(app, "--audio", &options->file, trackFile,
		"a track (anything ffmpeg decodes) that drives the fire: its loudness sets\n"
		"Audio Level and its beats, tracked over the whole file and fitted to one\n"
		"grid, are sent as the host's tempo and bar phase: the grid's beats land on\n"
		"the kick drum and its bars start on the first of four kicks, the one the\n"
		"claps and snares of the backbeat leave out. The clip takes the track's\n"
		"length unless --frames says otherwise, and its sound (.mp4 AAC, .webm Opus,\n"
		".mov PCM). A --set or key on Audio Level wins over the track; --bpm\n"
		"replaces the tracked tempo (the kicks still place its beats and bars).")
		->type_name("FILE")
		->group("audio");
	defineTrackOptions(app, options);
	defineMapOption(app, MapDriver::Level, &options->maps,
		"drives a number parameter with the track's level, 0 to 1 (the level Audio\n"
		"Level gets, --audio-gain included): A where the band is silent, B where it\n"
		"is loud, with the same attack and release. BAND (all, bass, mid, treble)\n"
		"defaults to --audio-band. The map replaces the parameter's --set, ramp or\n"
		"keys on every frame. Repeatable, e.g.\n"
		"  --audio-map Intensity=0.5..2 --audio-map \"Turn=-15..15@treble\"")
		->type_name("NAME=A..B[@BAND]");
	defineMapOption(app, MapDriver::Beats, &options->maps,
		"puts a number parameter at B on every beat of the track's grid, falling\n"
		"back to A by the next beat (fast, then gently). Replaces the parameter's\n"
		"--set, ramp or keys; a parameter takes one map. Repeatable, e.g.\n"
		"  --beat-map Glow=0.6..2")
		->type_name("NAME=A..B");
	app->parse_complete_callback([app, options] {
		options->framesGiven = app->count("--frames") > 0;
		// Checked here rather than by CLI11's own rule, which would crowd the help text.
		if (app->count("--audio") > 0)
			return;
		for (const char* name : { "--audio-gain", "--audio-band", "--bpm-range", "--first-beat", "--beat-offset",
				 "--audio-map", "--beat-map" }) {
			if (app->count(name) > 0)
				throw CLI::ValidationError(name, "needs --audio");
		}
	});
}

void defineLevelOptions(CLI::App* app, AudioOptions* options)
{
	addParsedOption<double>(app, "--audio-gain", &options->gain, gain,
		"scales the track's Audio Level, 1 putting the loud parts at about 1\n"
		"(default 1)")
		->type_name("G")
		->group("audio");
	addParsedOption<AudioBand>(app, "--audio-band", &options->band, band,
		"what drives Audio Level: all, bass (default: the kick and bass line,\n"
		"which carry the beat), mid or treble")
		->type_name("BAND")
		->group("audio");
}

void defineTrackOptions(CLI::App* app, AudioOptions* options)
{
	defineLevelOptions(app, options);
	addParsedOption<TempoRange>(app, "--bpm-range", &options->tempos, tempoRange,
		"the tempos the tracked grid may take (default 70:180): of the kicks' own\n"
		"spacing, the tracker's tempo and their halves, doubles, two-thirds and\n"
		"three-halves, the grid takes the fastest in the range whose beats land on\n"
		"the kicks, e.g. 60:100 for a half-time feel; a range that leaves out the\n"
		"kicks' tempo is warned about")
		->type_name("MIN:MAX")
		->group("audio");
	addParsedOption<double>(app, "--first-beat", &options->firstBeat, firstBeat,
		"seconds into the track of a beat that starts a bar (the first kick, say):\n"
		"the grid's beats and bars are placed from it instead of from the kicks.\n"
		"With --bpm the grid is wholly by hand")
		->type_name("S")
		->group("audio");
	addParsedOption<double>(app, "--beat-offset", &options->beatOffset, beatOffset,
		"seconds the beat grid moves, later when positive (default 0)")
		->type_name("S")
		->group("audio");
}

}  // namespace tools::audio
