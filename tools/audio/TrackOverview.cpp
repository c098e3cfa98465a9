#include "tools/audio/TrackOverview.h"

#include "tools/audio/AudioDecode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace tools::audio {
namespace {

// About 5.8 ms: a column of a picture a few thousand pixels wide over a ten-second track holds
// one or more, and an hour stays a few megabytes.
constexpr std::size_t kWaveBlockSamples = 256;

// Past this many blocks (25 minutes of short ones), neighbours merge and blocks grow twice as
// long: a track of hours still draws finer than a picture's columns, in a few megabytes.
constexpr std::size_t kMostWaveBlocks = 1 << 18;

class WaveformMeter {
public:
	void feed(const float* samples, std::size_t count)
	{
		for (std::size_t i = 0; i < count; ++i) {
			low_ = std::min(low_, samples[i]);
			high_ = std::max(high_, samples[i]);
			if (++inBlock_ == blockSamples_)
				closeBlock();
		}
	}

	Waveform finish(int sampleRate)
	{
		if (inBlock_ > 0)
			closeBlock();
		wave_.blockSeconds = static_cast<double>(blockSamples_) / sampleRate;
		return std::move(wave_);
	}

private:
	void closeBlock()
	{
		wave_.lowest.push_back(low_);
		wave_.highest.push_back(high_);
		if (wave_.lowest.size() == kMostWaveBlocks)
			mergeNeighbours();
		low_ = 0.0f;
		high_ = 0.0f;
		inBlock_ = 0;
	}

	void mergeNeighbours()
	{
		const std::size_t half = wave_.lowest.size() / 2;
		for (std::size_t at = 0; at < half; ++at) {
			wave_.lowest[at] = std::min(wave_.lowest[2 * at], wave_.lowest[2 * at + 1]);
			wave_.highest[at] = std::max(wave_.highest[2 * at], wave_.highest[2 * at + 1]);
		}
		wave_.lowest.resize(half);
		wave_.highest.resize(half);
		blockSamples_ *= 2;
	}

	Waveform wave_;
	std::size_t blockSamples_ = kWaveBlockSamples;
	float low_ = 0.0f;
	float high_ = 0.0f;
	std::size_t inBlock_ = 0;
};

}  // namespace

std::optional<TrackOverview> overviewTrack(const AudioOptions& options, std::optional<double> bpm, std::string* error)
{
	// The waveform hears the samples as cleaned as the analyses hear them.
	WaveformMeter wave;
	ReadingExtras extras;
	extras.everyBand = true;
	extras.listeners.push_back([&wave](const float* samples, std::size_t count) { wave.feed(samples, count); });
	std::optional<TrackReading> reading = readTrack(options, bpm, error, std::move(extras));
	if (!reading)
		return std::nullopt;
	return TrackOverview{ std::move(*reading), wave.finish(kAnalysisSampleRate) };
}

}  // namespace tools::audio
