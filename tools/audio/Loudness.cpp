#include "tools/audio/Loudness.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// About 1.5 ms at 44.1 kHz: far finer than a frame, coarse enough to keep an hour small.
constexpr int kBlockSamples = 64;
// Long enough to hold two periods of a 40 Hz bass note, so RMS does not ripple with the wave.
constexpr double kWindowSeconds = 0.05;
constexpr double kAttackSeconds = 0.01;
// Slow enough that the fire does not flicker between notes, quick enough to breathe with a bar.
constexpr double kReleaseSeconds = 0.25;
// "Loud" is this far up the loudness of the sounding part of the track...
constexpr double kLoudPercentile = 0.95;
// ... where "sounding" is within 40 dB of the loudest moment, so long silences do not count.
constexpr double kSoundingFraction = 0.01;
// Below this RMS (-100 dBFS) a track is silent, not quiet music to be scaled up.
constexpr float kSilentRms = 1e-5f;

}  // namespace

float LoudnessEnvelope::levelAt(double seconds, double gain) const
{
	if (normalised_.empty())
		return 0.0f;
	// Block i holds the loudness around its middle, (i + 0.5) blocks in.
	const double position = seconds / blockSeconds_ - 0.5;
	const double last = static_cast<double>(normalised_.size() - 1);
	double value;
	if (position <= 0.0) {
		value = normalised_.front();
	} else if (position >= last) {
		const double after = (position - last) * blockSeconds_;
		value = normalised_.back() * std::exp(-after / kReleaseSeconds);
	} else {
		const std::size_t below = static_cast<std::size_t>(position);
		const double t = position - static_cast<double>(below);
		value = normalised_[below] * (1.0 - t) + normalised_[below + 1] * t;
	}
	return static_cast<float>(std::clamp(value * gain, 0.0, 1.0));
}

LoudnessMeter::LoudnessMeter(AudioBand band, int sampleRate) : filter_(band, sampleRate), sampleRate_(sampleRate)
{
}

double LoudnessMeter::blockSeconds() const
{
	return static_cast<double>(kBlockSamples) / sampleRate_;
}

void LoudnessMeter::feed(const float* samples, std::size_t count)
{
	for (std::size_t i = 0; i < count; ++i) {
		const double x = filter_.process(samples[i]);
		sum_ += x * x;
		if (++inBlock_ == kBlockSamples) {
			powerSums_.push_back(powerSums_.back() + sum_ / kBlockSamples);
			sum_ = 0.0;
			inBlock_ = 0;
		}
	}
}

double LoudnessMeter::rmsBetween(double from, double to) const
{
	const long blocks = static_cast<long>(powerSums_.size()) - 1;
	const long first = std::clamp(static_cast<long>(std::floor(from / blockSeconds())), 0L, blocks);
	const long end = std::clamp(static_cast<long>(std::ceil(to / blockSeconds())), 0L, blocks);
	if (end <= first)
		return 0.0;
	const double mean = (powerSums_[static_cast<std::size_t>(end)] - powerSums_[static_cast<std::size_t>(first)])
		/ static_cast<double>(end - first);
	return std::sqrt(std::max(mean, 0.0));
}

double LoudnessMeter::powerOfBlocks(std::size_t first, std::size_t end) const
{
	end = std::min(end, blocks());
	if (end <= first)
		return 0.0;
	return std::max(0.0, powerSums_[end] - powerSums_[first]);
}

LoudnessEnvelope LoudnessMeter::envelope() const
{
	const long blocks = static_cast<long>(powerSums_.size()) - 1;
	if (blocks <= 0)
		return {};
	const double block = blockSeconds();
	const long half = std::max(1L, std::lround(kWindowSeconds / block / 2.0));
	const double attack = 1.0 - std::exp(-block / kAttackSeconds);
	const double release = 1.0 - std::exp(-block / kReleaseSeconds);

	// RMS over a window centred on each block, so a swell shows on the frame that hears it.
	std::vector<float> level(static_cast<std::size_t>(blocks));
	double smoothed = 0.0;
	for (long i = 0; i < blocks; ++i) {
		const long first = std::max(0L, i - half);
		const long end = std::min(blocks, i + half + 1);
		const double mean = (powerSums_[static_cast<std::size_t>(end)] - powerSums_[static_cast<std::size_t>(first)])
			/ static_cast<double>(end - first);
		const double rms = std::sqrt(std::max(mean, 0.0));
		smoothed += (rms - smoothed) * (rms > smoothed ? attack : release);
		level[static_cast<std::size_t>(i)] = static_cast<float>(smoothed);
	}

	const float peak = *std::max_element(level.begin(), level.end());
	std::vector<float> sounding;
	for (float value : level) {
		if (value > peak * kSoundingFraction)
			sounding.push_back(value);
	}
	if (sounding.empty() || peak <= kSilentRms)
		return LoudnessEnvelope(std::vector<float>(level.size(), 0.0f), block);
	const std::size_t rank = static_cast<std::size_t>(kLoudPercentile * static_cast<double>(sounding.size() - 1));
	std::nth_element(sounding.begin(), sounding.begin() + static_cast<long>(rank), sounding.end());
	const float loud = sounding[rank];
	for (float& value : level)
		value /= loud;
	return LoudnessEnvelope(std::move(level), block);
}

}  // namespace tools::audio
