/*
 * Feeds each frame's captured sound to the loudness and tempo analysis and measures its input
 * level. The analysis belongs to the listener and not to the capture, so switchTo can replace the
 * device while both keep their state.
 */
#include "tools/live/LiveListener.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::live {

std::unique_ptr<LiveListener> LiveListener::open(const SdlAudio& audio, const std::string& device,
	audio::AudioBand band, double gain, std::string* error)
{
	std::unique_ptr<AudioCapture> capture = AudioCapture::open(audio, device, error);
	if (!capture)
		return nullptr;
	return std::unique_ptr<LiveListener>(new LiveListener(audio, std::move(capture), band, gain));
}

LiveListener::LiveListener(const SdlAudio& audio, std::unique_ptr<AudioCapture> capture, audio::AudioBand band,
	double gain)
	: audio_(audio), capture_(std::move(capture)), loudness_(band, kLiveSampleRate), tempo_(kLiveSampleRate),
	  gain_(gain)
{
	// A second of sound, so the first frames do not grow the buffer.
	arrived_.reserve(kLiveSampleRate);
}

void LiveListener::update()
{
	arrived_.clear();
	capture_->takeInto(&arrived_);
	// With nothing new, inputDb_ keeps its last value instead of dropping to silence.
	if (arrived_.empty())
		return;
	loudness_.feed(arrived_.data(), arrived_.size());
	tempo_.feed(arrived_.data(), arrived_.size());
	double squares = 0.0;
	for (float sample : arrived_) {
		if (std::isfinite(sample))
			squares += static_cast<double>(sample) * sample;
		else
			++nonFinite_;
	}
	// Non-finite samples add nothing to the sum but still count in the divisor, as silence would.
	const double rms = std::sqrt(squares / static_cast<double>(arrived_.size()));
	// The floor of 1e-5 keeps log10 away from zero and equals -100 dB; an rms of 0.1 gives -20.
	inputDb_ = static_cast<float>(std::max(-100.0, 20.0 * std::log10(std::max(rms, 1e-5))));
}

LiveListener::~LiveListener()
{
	if (nonFinite_ > 0) {
		const std::string source = "the sound from " + (device().empty() ? std::string("the default capture device") : device());
		std::fprintf(stderr, "emberlich view: warning: %s\n", audio::nonFiniteWarning(source, nonFinite_).c_str());
	}
}

bool LiveListener::switchTo(const std::string& device, std::string* error)
{
	std::unique_ptr<AudioCapture> capture = AudioCapture::open(audio_, device, error);
	if (!capture)
		return false;
	// The old device is closed only here, once the new one is open.
	capture_ = std::move(capture);
	return true;
}

}  // namespace tools::live
