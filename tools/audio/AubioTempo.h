#pragma once
// aubio's beat tracker fed samples in pieces of any length, a hop at a time (aubio's own
// defaults at 44.1 kHz: 23 ms spectra every 11.6 ms), for the whole-track and the live analysis.

#include <cstddef>
#include <functional>
#include <memory>

namespace tools::audio {

class AubioTempo {
public:
	explicit AubioTempo(int sampleRate);
	~AubioTempo();

	AubioTempo(const AubioTempo&) = delete;
	AubioTempo& operator=(const AubioTempo&) = delete;

	// Called after each hop, with whether the tracker placed a beat in it.
	using AfterHop = std::function<void(bool beat)>;
	void feed(const float* samples, std::size_t count, const AfterHop& afterHop);

	// The latest beat placed, in seconds from the first sample fed.
	double lastBeat() const;
	// The tracker's tempo; 0 until it has one.
	double bpm() const;
	// Its confidence in that tempo (about 1 to 2 on a steady beat, near 0 on none).
	double confidence() const;

private:
	struct Aubio;
	std::unique_ptr<Aubio> aubio_;
};

}  // namespace tools::audio
