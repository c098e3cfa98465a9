#pragma once
// Everything the renderer learns from a track before the first frame: how loud the chosen band
// is over time, where the tracker heard beats, and the beat grid fitted to them.

#include "tools/audio/AudioBand.h"
#include "tools/audio/BeatGrid.h"
#include "tools/audio/BeatTracker.h"
#include "tools/audio/Loudness.h"

#include <optional>
#include <string>
#include <vector>

namespace tools::audio {

struct AudioAnalysis {
	double seconds = 0.0;          // length of the track
	LoudnessEnvelope level;        // of the chosen band
	std::vector<double> beats;     // as the tracker reported them
	std::optional<BeatGrid> grid;  // none when the track has too few beats to fit
};

// Takes a track's samples in order, as they are decoded, and analyses them all at the end.
class AudioAnalyser {
public:
	AudioAnalyser(AudioBand band, int sampleRate);

	void feed(const float* samples, std::size_t count);
	AudioAnalysis finish() const;

private:
	int sampleRate_;
	std::size_t samples_ = 0;
	LoudnessMeter level_;
	LoudnessMeter bass_;  // the accent that places downbeats, whichever band drives the level
	BeatTracker tracker_;
};

// Decodes `path` through ffmpeg and analyses it. None with an error naming the file, which
// includes a file with no sound in it.
std::optional<AudioAnalysis> analyseAudioFile(const std::string& path, AudioBand band, std::string* error);

}  // namespace tools::audio
