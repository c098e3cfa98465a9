#include "tools/audio/AudioOptions.h"

#include "tools/ToolOptions.h"

#include <cmath>

namespace tools::audio {
namespace {

constexpr double kMaxGain = 100.0;
constexpr double kMaxBeatOffset = 60.0;  // seconds either way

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

}  // namespace

void defineAudioOptions(CLI::App* app, AudioOptions* options)
{
	addParsedOption<std::string>(app, "--audio", &options->file, trackFile,
		"a track (anything ffmpeg decodes) that drives the fire: its loudness sets\n"
		"Audio Level and its beats, tracked over the whole file and fitted to one\n"
		"grid, are sent as the host's tempo and bar phase. The clip takes the\n"
		"track's length unless --frames says otherwise, and its sound (.mp4 AAC,\n"
		".webm Opus, .mov PCM). A --set or key on Audio Level wins over the track;\n"
		"--bpm replaces the tracked tempo, keeping the tracked downbeat.")
		->type_name("FILE")
		->group("audio");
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
	addParsedOption<double>(app, "--beat-offset", &options->beatOffset, beatOffset,
		"seconds the beat grid moves, later when positive (default 0)")
		->type_name("S")
		->group("audio");
	app->parse_complete_callback([app, options] {
		options->framesGiven = app->count("--frames") > 0;
		// Checked here rather than by CLI11's own rule, which would crowd the help text.
		if (app->count("--audio") > 0)
			return;
		for (const char* name : { "--audio-gain", "--audio-band", "--beat-offset" }) {
			if (app->count(name) > 0)
				throw CLI::ValidationError(name, "needs --audio");
		}
	});
}

}  // namespace tools::audio
