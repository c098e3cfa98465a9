#pragma once
// The tempo of sound as it arrives, from aubio's real-time beat tracker: its tempo, how sure it
// is, and the beats it hears, counted four to a bar from the first.

#include "tools/audio/AubioTempo.h"
#include "tools/audio/SoundCleaner.h"
#include "tools/base/Timing.h"

#include <array>
#include <cstddef>
#include <optional>

namespace tools::audio {

class LiveTempo {
public:
	explicit LiveTempo(int sampleRate);

	// Samples that are not numbers count as silence, and an offset is taken away, as for a track.
	void feed(const float* samples, std::size_t count);

	// Seconds of sound fed so far: the stream's own clock.
	double heardSeconds() const;
	// The tempo: aubio's, made finer by the spacing of the beats it placed; 0 until it has placed one.
	double bpm() const { return bpm_; }
	// Its confidence in that tempo: about 1 or more on a steady beat, near 0 on none.
	double confidence() const { return confidence_; }
	long beatsHeard() const { return beats_; }

	// Tempo and bar phase at `seconds` of the stream, carried on from the last beat heard at the
	// tracker's tempo, so the bar runs on smoothly between beats; none before the first beat.
	std::optional<BeatCue> beatAt(double seconds) const;

private:
	// aubio's tempo comes in steps of its hop, over 1% apart at dance tempos; the span of the
	// recent beats that keep to it is finer.
	double tempoFromBeats(double trackerBpm) const;

	static constexpr std::size_t kBeatsKept = 16;

	SoundCleaner cleaner_;
	AubioTempo tracker_;
	int sampleRate_;
	long samplesHeard_ = 0;
	double bpm_ = 0.0;
	double confidence_ = 0.0;
	long beats_ = 0;
	double lastBeat_ = 0.0;  // seconds into the stream
	std::array<double, kBeatsKept> recent_{};  // the latest beats, a ring
};

}  // namespace tools::audio
