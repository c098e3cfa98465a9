#pragma once
// Everything the renderer learns from a track before the first frame: how loud the chosen band
// is over time, where the tracker heard beats, and the beat grid fitted to them.

#include "tools/audio/AudioBand.h"
#include "tools/audio/BeatGrid.h"
#include "tools/audio/BeatTracker.h"
#include "tools/audio/KickGrid.h"
#include "tools/audio/Loudness.h"
#include "tools/audio/SoundCleaner.h"

#include <optional>
#include <string>
#include <vector>

namespace tools::audio {

struct AudioAnalysis {
	double seconds = 0.0;          // length of the track
	LoudnessEnvelope level;        // of the chosen band
	std::vector<double> beats;     // as the tracker reported them
	// The tracker's in its tempo (BeatTracker::confidences) where the grid's kicks are, or over
	// the whole track when the grid rests on no kicks.
	double confidence = 0.0;
	Strikes strikes;               // what places a grid's beats and bars, at any tempo
	std::optional<BeatGrid> grid;  // none when the track has too few beats to fit, or none in range
	TempoRange tempos;             // the tempos the grid was allowed
	// The tempo the track beats at when `tempos` leaves it out and `grid`, if any, is a stand-in
	// in range that fits it less well.
	std::optional<double> bpmLeftOut;
	long nonFiniteSamples = 0;     // NaN or infinite, heard as silence
};

// Below this the tracker's tempo is more guess than measurement, and the render says so.
constexpr double kLowConfidence = 0.3;

// Takes a track's samples in order, as they are decoded, and analyses them all at the end. It
// hears them through a SoundCleaner: no sample that is not a number, and no offset.
class AudioAnalyser {
public:
	AudioAnalyser(AudioBand band, int sampleRate, const TempoRange& tempos = {});

	void feed(const float* samples, std::size_t count);
	AudioAnalysis finish() const;

	// The meter it keeps of `band`, for an overview to show without hearing the band twice; null
	// for a band it does not measure.
	const LoudnessMeter* meterOf(AudioBand band) const;
	// The envelope of `band`, one it measures, letting go of what its meter kept: for an overview
	// done with the analyser.
	LoudnessEnvelope takeEnvelope(AudioBand band);

private:
	const LoudnessMeter& levelMeter() const;

	int sampleRate_;
	TempoRange tempos_;
	AudioBand band_;
	std::size_t samples_ = 0;
	SoundCleaner cleaner_;
	LoudnessMeter bass_;    // where the kicks strike, whichever band drives the level
	LoudnessMeter treble_;  // where the claps and snares of the backbeat strike
	std::optional<LoudnessMeter> otherLevel_;  // the level's band, when neither of those
	BeatTracker tracker_;
};

// Decodes `path` (decodeAudio) and analyses it. None with an error naming the file, which
// includes a file with no sound in it.
std::optional<AudioAnalysis> analyseAudioFile(const std::string& path, AudioBand band, const TempoRange& tempos,
	std::string* error);

}  // namespace tools::audio
