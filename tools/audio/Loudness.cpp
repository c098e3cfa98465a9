#include "tools/audio/Loudness.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// About 1.5 ms at 44.1 kHz: far finer than a frame, coarse enough to keep an hour small.
constexpr int kBlockSamples = 64;
// A level is kept every this many blocks (about 5.8 ms): still several a frame at 120 fps, and
// ten hours of one band in 25 MB.
constexpr std::size_t kLevelEveryBlocks = 4;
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
// A live input judges "loud" again every this many blocks (about 46 ms), from a level kept as often.
constexpr int kMemoryEveryBlocks = 32;

}  // namespace

float LoudnessEnvelope::levelAt(double seconds, double gain) const
{
	if (!normalised_ || normalised_->empty())
		return 0.0f;
	const std::vector<float>& normalised = *normalised_;
	const double position = (seconds - firstSeconds_) / stepSeconds_;
	const double last = static_cast<double>(normalised.size() - 1);
	double value;
	if (position <= 0.0) {
		value = normalised.front();
	} else if (position >= last) {
		const double after = (position - last) * stepSeconds_;
		value = normalised.back() * std::exp(-after / kReleaseSeconds);
	} else {
		const std::size_t below = static_cast<std::size_t>(position);
		const double t = position - static_cast<double>(below);
		value = normalised[below] * (1.0 - t) + normalised[below + 1] * t;
	}
	return static_cast<float>(std::clamp(value * gain, 0.0, 1.0));
}

LoudnessMeter::LoudnessMeter(AudioBand band, int sampleRate, MeterKeeps keeps)
	: filter_(band, sampleRate), sampleRate_(sampleRate),
	  half_(static_cast<std::size_t>(std::max(1L, std::lround(kWindowSeconds / blockSeconds() / 2.0)))),
	  recent_(2 * half_ + 1, 0.0), follower_(blockSeconds()), keepsPower_(keeps.power)
{
	if (keeps.transients)
		transients_.emplace(blockSeconds());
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
			endBlock(sum_ / kBlockSamples);
			sum_ = 0.0;
			inBlock_ = 0;
		}
	}
}

double LoudnessMeter::windowMean(std::size_t first, std::size_t end) const
{
	double sum = 0.0;
	for (std::size_t at = first; at < end; ++at)
		sum += recent_[at % recent_.size()];
	return sum / static_cast<double>(end - first);
}

// Block `block`'s level from the RMS over a window centred on it, so a swell shows on the frame
// that hears it; kept for every kLevelEveryBlocks-th block.
void LoudnessMeter::keepLevel(std::size_t block, double meanSquare, LevelFollower* follower,
	std::deque<float>* levels) const
{
	const double level = follower->follow(std::sqrt(std::max(meanSquare, 0.0)));
	if (block % kLevelEveryBlocks == 0)
		levels->push_back(static_cast<float>(level));
}

void LoudnessMeter::endBlock(double meanSquare)
{
	recent_[blocks_ % recent_.size()] = meanSquare;
	++blocks_;
	// A block's window is whole once the blocks after it have come.
	if (blocks_ > half_) {
		const std::size_t block = levelled_++;
		keepLevel(block, windowMean(block > half_ ? block - half_ : 0, blocks_), &follower_, &levels_);
	}
	if (keepsPower_) {
		powerSum_ += meanSquare;
		if (blocks_ % kLevelEveryBlocks == 0) {
			power_.push_back(static_cast<float>(powerSum_ / kLevelEveryBlocks));
			powerSum_ = 0.0;
		}
	}
	if (transients_)
		transients_->addBlock(meanSquare);
}

double LoudnessMeter::rmsBetween(double from, double to) const
{
	const double step = blockSeconds() * kLevelEveryBlocks;
	const long steps = static_cast<long>(power_.size());
	const long first = std::clamp(static_cast<long>(std::floor(from / step)), 0L, steps);
	const long end = std::clamp(static_cast<long>(std::ceil(to / step)), 0L, steps);
	if (end <= first)
		return 0.0;
	double sum = 0.0;
	for (long at = first; at < end; ++at)
		sum += power_[static_cast<std::size_t>(at)];
	return std::sqrt(std::max(sum / static_cast<double>(end - first), 0.0));
}

std::vector<Transient> LoudnessMeter::transients(double delaySeconds) const
{
	return transients_ ? transients_->transients(delaySeconds) : std::vector<Transient>();
}

LoudnessEnvelope LoudnessMeter::takeEnvelope()
{
	LoudnessEnvelope taken = envelope();
	std::deque<float>().swap(levels_);
	return taken;
}

LoudnessEnvelope LoudnessMeter::envelope() const
{
	if (blocks_ == 0)
		return {};
	// The last blocks' windows end with the track.
	std::deque<float> tail;
	LevelFollower follower = follower_;
	for (std::size_t block = levelled_; block < blocks_; ++block)
		keepLevel(block, windowMean(block > half_ ? block - half_ : 0, blocks_), &follower, &tail);
	std::vector<float> level;
	level.reserve(levels_.size() + tail.size());
	level.insert(level.end(), levels_.begin(), levels_.end());
	level.insert(level.end(), tail.begin(), tail.end());

	const double step = blockSeconds() * kLevelEveryBlocks;
	const double first = blockSeconds() / 2.0;  // block 0 holds the loudness around its middle
	std::vector<float> ranked = level;
	const std::optional<float> loud = loudReference(ranked);
	if (!loud)
		return LoudnessEnvelope(std::vector<float>(level.size(), 0.0f), step, first);
	for (float& value : level)
		value /= *loud;
	return LoudnessEnvelope(std::move(level), step, first);
}

LevelFollower::LevelFollower(double stepSeconds)
	: attack_(1.0 - std::exp(-stepSeconds / kAttackSeconds)), release_(1.0 - std::exp(-stepSeconds / kReleaseSeconds))
{
}

double LevelFollower::follow(double rms)
{
	smoothed_ += (rms - smoothed_) * (rms > smoothed_ ? attack_ : release_);
	return smoothed_;
}

std::optional<float> loudReference(std::vector<float>& levels)
{
	// A level that is not a number says nothing of how loud the track is.
	float peak = 0.0f;
	for (const float value : levels) {
		if (std::isfinite(value))
			peak = std::max(peak, value);
	}
	if (!(peak > kSilentRms))
		return std::nullopt;
	// The sounding values to the front, then the percentile among them.
	const auto soundingEnd = std::partition(levels.begin(), levels.end(),
		[peak](float value) { return std::isfinite(value) && value > peak * kSoundingFraction; });
	const std::size_t sounding = static_cast<std::size_t>(soundingEnd - levels.begin());
	if (sounding == 0)
		return std::nullopt;
	const std::size_t rank = static_cast<std::size_t>(kLoudPercentile * static_cast<double>(sounding - 1));
	std::nth_element(levels.begin(), levels.begin() + static_cast<long>(rank), soundingEnd);
	return levels[rank];
}

LiveLoudness::LiveLoudness(AudioBand band, int sampleRate)
	: cleaner_(sampleRate), filter_(band, sampleRate), follower_(static_cast<double>(kBlockSamples) / sampleRate)
{
	const double block = static_cast<double>(kBlockSamples) / sampleRate;
	const long half = std::max(1L, std::lround(kWindowSeconds / block / 2.0));
	window_.assign(static_cast<std::size_t>(2 * half + 1), 0.0);
	const long kept = std::lround(kLiveMemorySeconds / block / kMemoryEveryBlocks);
	memory_.assign(static_cast<std::size_t>(std::max(1L, kept)), 0.0f);
	ranked_.reserve(memory_.size());
}

void LiveLoudness::feed(const float* samples, std::size_t count)
{
	for (std::size_t i = 0; i < count; ++i) {
		const double x = filter_.process(cleaner_.clean(samples[i]));
		sum_ += x * x;
		if (++inBlock_ == kBlockSamples) {
			endBlock(sum_ / kBlockSamples);
			sum_ = 0.0;
			inBlock_ = 0;
		}
	}
}

void LiveLoudness::endBlock(double meanSquare)
{
	windowSum_ += meanSquare - window_[windowAt_];
	window_[windowAt_] = meanSquare;
	windowAt_ = (windowAt_ + 1) % window_.size();
	// The running sum drifts by rounding over hours; a fresh total each lap of the ring keeps it honest.
	if (windowAt_ == 0) {
		windowSum_ = 0.0;
		for (double value : window_)
			windowSum_ += value;
	}
	const double mean = windowSum_ / static_cast<double>(window_.size());
	smoothed_ = follower_.follow(std::sqrt(std::max(mean, 0.0)));
	if (++blocksSeen_ % kMemoryEveryBlocks != 0)
		return;
	memory_[memoryAt_] = static_cast<float>(smoothed_);
	memoryAt_ = (memoryAt_ + 1) % memory_.size();
	ranked_.assign(memory_.begin(), memory_.end());
	loud_ = loudReference(ranked_);
}

float LiveLoudness::level(double gain) const
{
	if (!loud_)
		return 0.0f;
	return static_cast<float>(std::clamp(smoothed_ / *loud_ * gain, 0.0, 1.0));
}

}  // namespace tools::audio
