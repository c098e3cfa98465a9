#pragma once
// The tempo of sound as it arrives, from the same onset strength the whole-track beat tracker
// reads: the tempogram's choice over the last few seconds, a few times a second, held against
// octave jumps; and the beats as the running end of a beat path over the recent onsets, counted
// four to a bar from the first that is as strong as the music's.

#include "tools/audio/OnsetStrength.h"
#include "tools/audio/SoundCleaner.h"
#include "tools/base/Timing.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tools::audio {

class LiveTempo {
public:
	explicit LiveTempo(int sampleRate);

	// Samples that are not numbers count as silence, and an offset is taken away, as for a track.
	void feed(const float* samples, std::size_t count);

	// Seconds of sound fed so far: the stream's own clock.
	double heardSeconds() const;
	// The tempo; 0 until the onsets have repeated for a couple of seconds and a beat is placed.
	double bpm() const { return beats_ > 0 ? bpm_ : 0.0; }
	// How much stronger the recent onsets are on the beats than between them: about 0.3 and up
	// for beats that hold, near 0 for none; 0 before there is a tempo.
	double confidence() const { return beats_ > 0 ? confidence_ : 0.0; }
	long beatsHeard() const { return beats_; }

	// Tempo and bar phase at `seconds` of the stream, carried on from the last beat heard at the
	// tempo, so the bar runs on smoothly between beats; none before the first beat.
	std::optional<BeatCue> beatAt(double seconds) const;

private:
	void hear(const OnsetFrame& frame);
	void estimateTempo();
	// The beat path's score at `frame`, stepping from the frames a beat before it.
	void stepPath(long frame);
	// The latest beat: the best end of the path within the last beat, counted when it is new.
	void followBeat(long frame);
	// The bar count for a new tempo, from the first beat of the music it is the tempo of.
	void startBars();
	// The recent novelty, oldest first, and the frame it starts at.
	std::vector<float> recent(long frames, long* first) const;

	SoundCleaner cleaner_;
	OnsetStrength onsets_;
	int sampleRate_;
	long samplesHeard_ = 0;

	long frames_ = 0;                     // frames heard
	std::vector<float> strengths_;        // the last second's onset strengths, a ring
	std::vector<float> rectified_;        // the recent strengths above their past second's mean, a ring
	double rectifiedSquares_ = 0.0;       // over the rectified ring
	std::vector<float> novelty_;          // the same in units of their spread, a ring
	long firstPulse_ = -1;                // the first frame with any onset in it

	double bpm_ = 0.0;
	double pendingBpm_ = 0.0;             // a different tempo the tempogram keeps choosing
	int pendingVotes_ = 0;
	long heldSince_ = 0;                  // the frame the tempo's level was taken
	double confidence_ = 0.0;

	// The beat path over the novelty ring: each frame's best score and the beat it steps from.
	std::vector<double> score_;
	std::vector<long> from_;
	long pathStart_ = -1;                 // the first frame scored at the path's tempo
	long lastBeatFrame_ = -1;
	long beats_ = 0;
	double lastBeat_ = 0.0;               // seconds into the stream
	long barShift_ = 0;                   // beats from the count's to the bar's
};

}  // namespace tools::audio
