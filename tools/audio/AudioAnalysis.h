#pragma once
// Everything the renderer learns from a track before the first frame: how loud the chosen band
// is over time, where the tracker heard beats, and the beat grid fitted to them.

#include "tools/audio/AudioBand.h"
#include "tools/audio/BeatGrid.h"
#include "tools/audio/BeatTracker.h"
#include "tools/audio/KickGrid.h"
#include "tools/audio/Loudness.h"
#include "tools/audio/SoundCleaner.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tools::audio {

struct AudioAnalysis {
	double seconds = 0.0;          // length of the track
	LoudnessEnvelope level;        // of the chosen band
	std::vector<double> beats;     // as the tracker reported them
	std::vector<double> onsets;    // seconds: where the tracker heard notes start, which time its beats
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

// Hears a track's cleaned samples in order, in pieces of any length, beside the analyser's own
// measures: an analysis of its own that needs no second decoding.
using SampleListener = std::function<void(const float* samples, std::size_t count)>;

// Takes a track's samples in order, as they are decoded, and analyses them all at the end. It
// hears them through a SoundCleaner: no sample that is not a number, and no offset. Every
// measure of the track hears the same cleaned samples here, once.
class AudioAnalyser {
public:
	// `alsoBands` are measured besides the bass and treble the grid needs and the level's band.
	AudioAnalyser(AudioBand band, int sampleRate, const TempoRange& tempos = {},
		const std::vector<AudioBand>& alsoBands = {});

	// `listener` hears every cleaned sample fed from now on.
	void listen(SampleListener listener) { listeners_.push_back(std::move(listener)); }

	void feed(const float* samples, std::size_t count);
	AudioAnalysis finish() const;

	// The meter it keeps of `band`, for an overview to show without hearing the band twice; null
	// for a band it does not measure.
	const LoudnessMeter* meterOf(AudioBand band) const;
	// The envelope of `band`, letting go of what its meter kept: for a reading done with the
	// analyser. Empty for a band it does not measure.
	LoudnessEnvelope takeEnvelope(AudioBand band);

private:
	struct BandMeter {
		AudioBand band;
		LoudnessMeter meter;
	};

	const LoudnessMeter& levelMeter() const;

	int sampleRate_;
	TempoRange tempos_;
	AudioBand band_;
	std::size_t samples_ = 0;
	SoundCleaner cleaner_;
	LoudnessMeter bass_;    // where the kicks strike, whichever band drives the level
	LoudnessMeter treble_;  // where the claps and snares of the backbeat strike
	std::vector<BandMeter> others_;  // the level's band, when neither of those, and the bands asked for
	BeatTracker tracker_;
	std::vector<SampleListener> listeners_;
};

}  // namespace tools::audio
