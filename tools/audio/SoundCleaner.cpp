#include "tools/audio/SoundCleaner.h"

#include <cmath>

namespace tools::audio {
namespace {

// Hz: so far below a kick's 40 Hz body that neither its level nor where it strikes moves,
// yet an offset that appears mid-track is gone within a second or two. One there from the
// first sample is gone from the start.
constexpr double kDcCutoff = 0.5;
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

SoundCleaner::SoundCleaner(int sampleRate) : keep_(1.0 - kTwoPi * kDcCutoff / sampleRate)
{
}

float SoundCleaner::clean(float sample)
{
	double in = sample;
	// Silence in place of a sample that is not one: no change from the one before, so a lone bad
	// sample in loud music makes no click either.
	if (!std::isfinite(in)) {
		++nonFinite_;
		in = lastIn_;
	}
	// A track that starts on an offset has had it forever: no step, so no false strike at its start.
	if (!started_) {
		started_ = true;
		lastIn_ = in;
	}
	// One-pole high-pass (a DC blocker): what changes passes, what stays drains away.
	lastOut_ = in - lastIn_ + keep_ * lastOut_;
	lastIn_ = in;
	return static_cast<float>(lastOut_);
}

const float* SoundCleaner::clean(const float* samples, std::size_t count)
{
	cleaned_.resize(count);
	for (std::size_t i = 0; i < count; ++i)
		cleaned_[i] = clean(samples[i]);
	return cleaned_.data();
}

std::string nonFiniteWarning(const std::string& source, long count)
{
	if (count <= 0)
		return "";
	return std::to_string(count) + (count == 1 ? " sample of " : " samples of ") + source
		+ (count == 1 ? " was not a number" : " were not numbers") + " (NaN or infinite) and "
		+ (count == 1 ? "counts" : "count") + " as silence";
}

}  // namespace tools::audio
