#pragma once
// --audio-map and --beat-map: a number parameter driven by the track between two values of its
// own. A level map follows the loudness of one band, A in silence and B where the track is loud;
// a beat map jumps to B on every beat of the grid and falls back to A by the next beat.

#include "host/ParamDesc.h"
#include "tools/audio/AudioBand.h"

#include <optional>
#include <string>
#include <vector>

namespace tools::audio {

enum class MapDriver { Level, Beats };

// A map as written, before the plugin is known: "Intensity=0.5..2", "Size=0.40..0.48@bass".
struct ParamMapText {
	MapDriver driver = MapDriver::Level;
	std::string text;                // whole, for messages
	std::string name;
	double from = 0.0;               // A, in the parameter's own units
	double to = 0.0;                 // B
	std::optional<AudioBand> band;   // level maps only; none: the --audio-band in effect
	std::string preset;              // the preset file it came from; empty: the command line
};

// None with an error that quotes the text and says what form it takes.
std::optional<ParamMapText> parseParamMap(const std::string& text, MapDriver driver, std::string* error);

// The option a map is written with, for messages.
const char* mapOptionName(MapDriver driver);

// A map resolved against the plugin's parameters.
struct ParamMap {
	MapDriver driver = MapDriver::Level;
	std::string text;     // as quoted in messages: the option and its text, and its preset's name
	std::size_t at = 0;   // position in the plugin's parameter list
	FFUInt32 index = 0;   // the parameter's host number
	float from = 0.0f;
	float to = 0.0f;
	AudioBand band = AudioBand::Bass;
};

// Every map, on parameters that take a number within their range, each parameter mapped once.
// None with an error naming the map and what is wrong: no such parameter, an option, colour,
// switch or text parameter, an end outside the range.
std::optional<std::vector<ParamMap>> resolveParamMaps(const std::vector<host::ParamDesc>& params,
	const std::vector<ParamMapText>& maps, AudioBand levelBand, std::string* error);

// How far a beat map stands from A towards B `beats` after a beat (0 to below 1): 1 on the
// beat, falling fast and then gently to 0 as the next beat arrives.
double beatDecay(double beats);

}  // namespace tools::audio
