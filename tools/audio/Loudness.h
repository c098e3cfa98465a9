#pragma once
// How loud one band of a track is over time: RMS over a short window, a fast attack and a
// slower release, scaled so the loud parts of the track sit at about 1.

#include "tools/audio/AudioBand.h"
#include "tools/audio/SoundCleaner.h"
#include "tools/audio/Transients.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace tools::audio {

// The loudness of a whole track, ready to be read at any time.
class LoudnessEnvelope {
public:
	LoudnessEnvelope() = default;
	// `normalised[k]` is the loudness at firstSeconds + k * stepSeconds.
	LoudnessEnvelope(std::vector<float> normalised, double stepSeconds, double firstSeconds)
		: normalised_(std::make_shared<const std::vector<float>>(std::move(normalised))), stepSeconds_(stepSeconds),
		  firstSeconds_(firstSeconds) {}

	// Loudness at `seconds` from the start of the track, times `gain`, within 0 to 1. Read between
	// the values kept, so a frame's own time decides. Before the first it holds the first value;
	// after the last it falls away as the release would in silence.
	float levelAt(double seconds, double gain = 1.0) const;

private:
	// 1 is the loud parts of the track. Shared by copies: ten hours of a band are 25 MB.
	std::shared_ptr<const std::vector<float>> normalised_;
	double stepSeconds_ = 0.0;
	double firstSeconds_ = 0.0;
};

// The attack and release every Audio Level shares, applied a step of `stepSeconds` at a time:
// quick to rise with a hit, slow to fall between notes.
class LevelFollower {
public:
	explicit LevelFollower(double stepSeconds);
	double follow(double rms);

private:
	double attack_;
	double release_;
	double smoothed_ = 0.0;
};

// What "loud" is among `levels`: a high percentile of those within 40 dB of the loudest, so long
// silences do not count; none when all are silent. Reorders `levels`.
std::optional<float> loudReference(std::vector<float>& levels);

// Takes a track's samples in order and keeps what a track's analysis needs of its band, a few
// bytes every few milliseconds however long the track: the level every kLevelEveryBlocks blocks,
// and on request the power as often (for rmsBetween) and the transients.
struct MeterKeeps {
	bool power = false;
	bool transients = false;
};

class LoudnessMeter {
public:
	LoudnessMeter(AudioBand band, int sampleRate, MeterKeeps keeps = MeterKeeps());

	void feed(const float* samples, std::size_t count);

	// The envelope of everything fed so far.
	LoudnessEnvelope envelope() const;
	// The same, letting go of the levels kept, for a meter fed its last.
	LoudnessEnvelope takeEnvelope();
	// RMS of the band between two times in seconds (clipped to the track, to the power's steps);
	// 0 where there is none, or when the power was not kept.
	double rmsBetween(double from, double to) const;
	// The band's transients (TransientFinder); none when they were not asked for.
	std::vector<Transient> transients(double delaySeconds) const;

	double blockSeconds() const;

private:
	void endBlock(double meanSquare);
	void keepLevel(std::size_t block, double meanSquare, LevelFollower* follower, std::deque<float>* levels) const;
	double windowMean(std::size_t first, std::size_t end) const;

	BandFilter filter_;
	int sampleRate_;
	double sum_ = 0.0;     // squares of the block being filled
	int inBlock_ = 0;
	std::size_t blocks_ = 0;
	std::size_t half_;     // blocks either side of one in its RMS window
	std::vector<double> recent_;  // the latest blocks' mean squares, a ring as long as the window
	LevelFollower follower_;
	std::size_t levelled_ = 0;    // blocks [0, levelled_) have been through the follower
	// Grown a piece at a time: a track of hours never holds twice its levels while they grow.
	std::deque<float> levels_;    // the level of every kLevelEveryBlocks-th block
	bool keepsPower_;
	double powerSum_ = 0.0;
	std::deque<float> power_;     // the mean square over each kLevelEveryBlocks blocks
	std::optional<TransientFinder> transients_;
};

// The loudness of sound as it arrives, for a live input: the band, window, attack and release of
// LoudnessMeter's envelope, with the window trailing (what comes next is not heard yet) and
// "loud" judged over the last kLiveMemorySeconds heard.
class LiveLoudness {
public:
	static constexpr double kLiveMemorySeconds = 30.0;

	LiveLoudness(AudioBand band, int sampleRate);

	// Samples that are not numbers count as silence, and an offset is taken away, as for a track.
	void feed(const float* samples, std::size_t count);
	// The latest loudness times `gain`, within 0 to 1; 0 until something louder than silence is heard.
	float level(double gain = 1.0) const;

private:
	void endBlock(double meanSquare);

	SoundCleaner cleaner_;
	BandFilter filter_;
	LevelFollower follower_;
	double sum_ = 0.0;
	int inBlock_ = 0;
	std::vector<double> window_;  // the trailing window's blocks' mean squares, a ring
	std::size_t windowAt_ = 0;
	double windowSum_ = 0.0;
	long blocksSeen_ = 0;
	double smoothed_ = 0.0;
	std::vector<float> memory_;   // one level every few blocks, a ring over kLiveMemorySeconds
	std::size_t memoryAt_ = 0;
	std::vector<float> ranked_;   // room to rank the memory in
	std::optional<float> loud_;
};

}  // namespace tools::audio
