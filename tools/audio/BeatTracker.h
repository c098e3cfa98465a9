#pragma once
// Beat times of a whole track from aubio's beat tracker, and the onsets aubio hears (the starts
// of notes and drum hits), fed the samples as they are decoded.

#include "tools/audio/AubioTempo.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tools::audio {

class BeatTracker {
public:
	explicit BeatTracker(int sampleRate);
	~BeatTracker();

	BeatTracker(const BeatTracker&) = delete;
	BeatTracker& operator=(const BeatTracker&) = delete;

	void feed(const float* samples, std::size_t count);

	// Every beat reported so far, in seconds from the start of the track, rising.
	const std::vector<double>& beats() const { return beats_; }
	// Every onset so far, likewise. Placed within a few milliseconds, where the tracker's beats
	// land on its hops and wander with its tempo estimate.
	const std::vector<double>& onsets() const { return onsets_; }
	// How sure the tracker was of its tempo when it reported each beat: the height of its
	// tempo's peak in its comb-filtered autocorrelation against the whole of it (about 1 to 2 on
	// a steady beat, near 0 on none; 0 before it settles on one tempo).
	const std::vector<double>& confidences() const { return confidences_; }

private:
	struct Aubio;  // the onset detector
	std::unique_ptr<Aubio> aubio_;
	AubioTempo tempo_;
	std::vector<double> beats_;
	std::vector<double> onsets_;
	std::vector<double> confidences_;
};

}  // namespace tools::audio
