#pragma once
// What every analysis hears instead of the raw samples: a sample that is not a number (NaN, or
// infinite) is silence, and a constant offset (DC) is taken away, so neither reads as loud nor
// as a beat. Playing is not its business; only what is measured goes through it.

#include <cstddef>
#include <string>
#include <vector>

namespace tools::audio {

class SoundCleaner {
public:
	explicit SoundCleaner(int sampleRate);

	// One sample, in order.
	float clean(float sample);
	// `count` samples in order, into a buffer of the cleaner's own that lasts until the next call.
	const float* clean(const float* samples, std::size_t count);

	// Samples so far that were NaN or infinite.
	long nonFinite() const { return nonFinite_; }

private:
	double keep_;         // of the last output, each sample: sets the cut-off well below any bass note
	bool started_ = false;
	double lastIn_ = 0.0;
	double lastOut_ = 0.0;
	long nonFinite_ = 0;
	std::vector<float> cleaned_;
};

// "3 samples of TRACK were not numbers (NaN or infinite) and count as silence"; empty for none.
std::string nonFiniteWarning(const std::string& source, long count);

}  // namespace tools::audio
