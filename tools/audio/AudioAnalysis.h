#pragma once
// Everything the renderer learns from a track before the first frame: how loud the chosen band
// is over time, how strongly notes and drums start, and the beats and bars tracked from that.

#include "tools/audio/AudioBand.h"
#include "tools/audio/BeatGrid.h"
#include "tools/audio/Loudness.h"
#include "tools/audio/OnsetStrength.h"
#include "tools/audio/SongBeats.h"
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
	std::vector<OnsetFrame> onsets;  // kOnsetFramesPerSecond, from the first sample
	std::vector<Transient> kicks;    // the bass band's strikes, which place beats finely
	BeatOptions beatOptions;         // the tempos and the bar the grid was allowed
	// The beats and bars, the tempo curve and the confidence in them; every track has a grid,
	// weak as its evidence may be.
	SongBeats song;
	long nonFiniteSamples = 0;       // NaN or infinite, heard as silence
};

// Below this a grid's beats land hardly more on onsets than between them: more guess than
// measurement, and the render says so.
constexpr double kLowConfidence = 0.1;

// Hears a track's cleaned samples in order, in pieces of any length, beside the analyser's own
// measures: an analysis of its own that needs no second decoding.
using SampleListener = std::function<void(const float* samples, std::size_t count)>;

// Takes a track's samples in order, as they are decoded, and analyses them all at the end. It
// hears them through a SoundCleaner: no sample that is not a number, and no offset. Every
// measure of the track hears the same cleaned samples here, once.
class AudioAnalyser {
public:
	// `alsoBands` are measured besides the bass the beats need and the level's band.
	AudioAnalyser(AudioBand band, int sampleRate, const BeatOptions& beats = {},
		const std::vector<AudioBand>& alsoBands = {});

	// `listener` hears every cleaned sample fed from now on.
	void listen(SampleListener listener) { listeners_.push_back(std::move(listener)); }

	void feed(const float* samples, std::size_t count);
	// Tracks the beats; the onsets are handed over, so it is called once.
	AudioAnalysis finish();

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
	BeatOptions beats_;
	AudioBand band_;
	std::size_t samples_ = 0;
	SoundCleaner cleaner_;
	LoudnessMeter bass_;    // where the kicks strike, whichever band drives the level
	std::vector<BandMeter> others_;  // the level's band, when not the bass, and the bands asked for
	OnsetStrength onsets_;
	std::vector<SampleListener> listeners_;
};

}  // namespace tools::audio
