#pragma once
// Beat times of a whole track from aubio's beat tracker, fed the samples as they are decoded.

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

private:
	struct Aubio;
	std::unique_ptr<Aubio> aubio_;
	std::vector<double> beats_;
};

}  // namespace tools::audio
