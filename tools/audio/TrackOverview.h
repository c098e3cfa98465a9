#pragma once
// A track as `emberlich analyse` shows it: exactly what a render with the same options reads
// from it (Audio Level from the chosen band, the beat grid after --bpm, --first-beat and
// --beat-offset), beside the level every other band would give and the waveform, all from the
// one reading a render makes (readTrack).

#include "tools/audio/AudioOptions.h"
#include "tools/audio/TrackReading.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tools::audio {

// The bands shown side by side, in the order they are listed.
constexpr std::array<AudioBand, 4> kShownBands = { AudioBand::Bass, AudioBand::Mid, AudioBand::Treble, AudioBand::All };

// The lowest and highest sample of each short block, enough to draw the wave at any width.
struct Waveform {
	double blockSeconds = 0.0;
	std::vector<float> lowest;
	std::vector<float> highest;
};

// The reading of every band, with the waveform heard in the same pass.
struct TrackOverview : TrackReading {
	Waveform waveform;
};

// Reads the track named in `options` as a render would; `bpm` is the render's --bpm. None with
// an error naming the file.
std::optional<TrackOverview> overviewTrack(const AudioOptions& options, std::optional<double> bpm, std::string* error);


}  // namespace tools::audio
