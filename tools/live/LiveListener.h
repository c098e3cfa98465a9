#pragma once
// What `emberlich view --listen` hears: a capture device's sound, analysed as it arrives into
// Audio Level (the band's loudness, as a render's track gives it) and the beat (LiveTempo, on the
// onset strength a track's beats come from). Sound reaches the picture one capture buffer and
// one frame after it is played.

#include "tools/audio/AudioBand.h"
#include "tools/audio/LiveTempo.h"
#include "tools/audio/Loudness.h"
#include "tools/live/AudioCapture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools::live {

class LiveListener {
public:
	// Listens to `device` (empty: SDL's default). Null with one line.
	static std::unique_ptr<LiveListener> open(const SdlAudio& audio, const std::string& device, audio::AudioBand band,
		double gain, std::string* error);
	// Says once, on standard error, how many samples heard were not numbers, if any were.
	~LiveListener();

	// Takes and analyses what arrived since the last call; once a frame.
	void update();
	// Listens to another device from now on, the analysis going on; false with one line, still
	// listening to the old one.
	bool switchTo(const std::string& device, std::string* error);

	// Audio Level now, 0 to 1, --audio-gain applied.
	float level() const { return loudness_.level(gain_); }
	// Samples heard so far that were not numbers (NaN or infinite): silence to the analysis.
	long nonFiniteSamples() const { return nonFinite_; }
	// How loud the input was over the last update, in dB below full scale (-100 for silence).
	float inputDb() const { return inputDb_; }
	// The beat at the latest sound heard; none until the tracker hears one.
	std::optional<BeatCue> beat() const { return tempo_.beatAt(tempo_.heardSeconds()); }
	const audio::LiveTempo& tempo() const { return tempo_; }
	const std::string& device() const { return capture_->device(); }
	double bufferSeconds() const { return capture_->bufferSeconds(); }

private:
	LiveListener(const SdlAudio& audio, std::unique_ptr<AudioCapture> capture, audio::AudioBand band, double gain);

	const SdlAudio& audio_;
	std::unique_ptr<AudioCapture> capture_;
	audio::LiveLoudness loudness_;
	audio::LiveTempo tempo_;
	double gain_;
	float inputDb_ = -100.0f;
	long nonFinite_ = 0;
	std::vector<float> arrived_;
};

}  // namespace tools::live
