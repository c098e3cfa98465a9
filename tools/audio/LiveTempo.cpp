#include "tools/audio/LiveTempo.h"

#include "tools/audio/BeatPath.h"
#include "tools/audio/SongBeats.h"
#include "tools/audio/TempoChoice.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// Frames of novelty kept: the tempogram's few seconds and the beats they hold.
constexpr long kRingFrames = 8 * kOnsetFramesPerSecond;
// The past whose mean onset strength is taken away, as the whole track takes its local mean.
constexpr long kMeanFrames = kOnsetFramesPerSecond;
// How often the tempo is chosen again, and from how much of the past at most and at least.
constexpr long kEstimateEvery = kOnsetFramesPerSecond / 4;
constexpr long kTempogramFrames = 6 * kOnsetFramesPerSecond;
constexpr long kFewestFrames = 3 * kOnsetFramesPerSecond / 2;
// Onsets (peaks above the novelty's spread) the tempogram's window must hold to say anything.
constexpr int kFewestOnsets = 4;
// Onset strength below this is no onset at all: the quietest rise a listener could hear.
constexpr float kNoOnset = 1e-3f;
// A new tempo within this share of the one held refines it; further away, it is a different
// level, taken only when the tempogram chooses it this many times running: a second while the
// tempo held is new and the music no longer repeats at it, three once it has proved itself.
constexpr double kSameTempo = 0.04;
constexpr int kVotesToChange = 4;
constexpr int kVotesAgainstHeld = 12;
// The tempo held still repeats while its clarity in the window is at least this; held this
// long, it has proved itself even when it does not.
constexpr double kStillRepeats = 0.5;
constexpr long kSettledFrames = 8 * kOnsetFramesPerSecond;
// Of each new reading of the same level, the share taken into the tempo.
constexpr double kSmoothing = 0.3;
// Beats this many times stronger on average than all those before them start the music.
constexpr double kMusicStarts = 5.0;
// Seconds of beats the confidence is read from.
constexpr long kConfidenceFrames = 4 * kOnsetFramesPerSecond;

std::size_t slot(long frame)
{
	return static_cast<std::size_t>(frame % kRingFrames);
}

// The logarithm of a step between beats, in frames, looked up: the path takes a hundred
// steps a frame.
double logOf(long step)
{
	static const std::vector<double> table = [] {
		std::vector<double> logs(kRingFrames, 0.0);
		for (std::size_t i = 1; i < logs.size(); ++i)
			logs[i] = std::log(static_cast<double>(i));
		return logs;
	}();
	return table[static_cast<std::size_t>(step)];
}

double periodOf(double bpm)
{
	return 60.0 * kOnsetFramesPerSecond / bpm;
}

}  // namespace

LiveTempo::LiveTempo(int sampleRate)
	: cleaner_(sampleRate), onsets_(sampleRate), sampleRate_(sampleRate), strengths_(kMeanFrames, 0.0f),
	  rectified_(kRingFrames, 0.0f), novelty_(kRingFrames, 0.0f), score_(kRingFrames, 0.0), from_(kRingFrames, -1)
{
	onsets_.keepFrames(false);
}

double LiveTempo::heardSeconds() const
{
	return static_cast<double>(samplesHeard_) / sampleRate_;
}

void LiveTempo::feed(const float* samples, std::size_t count)
{
	samplesHeard_ += static_cast<long>(count);
	onsets_.feed(cleaner_.clean(samples, count), count, [this](const OnsetFrame& frame) { hear(frame); });
}

void LiveTempo::hear(const OnsetFrame& frame)
{
	const long now = frames_++;
	// The frame's rise above the mean of the second before it, in units of the recent spread:
	// beatNovelty's measure with only the past to go on.
	const float strength = std::isfinite(frame.beatStrength()) ? frame.beatStrength() : 0.0f;
	double mean = 0.0;
	for (float past : strengths_)
		mean += past;
	mean /= static_cast<double>(std::min(now, kMeanFrames) > 0 ? std::min(now, kMeanFrames) : 1);
	strengths_[static_cast<std::size_t>(now % kMeanFrames)] = strength;
	const float rise = static_cast<float>(std::max(0.0, strength - mean));
	float& oldest = rectified_[slot(now)];
	rectifiedSquares_ = std::max(0.0, rectifiedSquares_ - static_cast<double>(oldest) * oldest + static_cast<double>(rise) * rise);
	oldest = rise;
	const double spread = std::sqrt(rectifiedSquares_ / static_cast<double>(std::min(now + 1, kRingFrames)));
	novelty_[slot(now)] = spread > kNoOnset ? static_cast<float>(rise / spread) : 0.0f;
	if (firstPulse_ < 0 && rise > kNoOnset)
		firstPulse_ = now;

	if (bpm_ > 0.0) {
		stepPath(now);
		followBeat(now);
	}
	if (firstPulse_ >= 0 && now - firstPulse_ + 1 >= kFewestFrames && (now + 1) % kEstimateEvery == 0)
		estimateTempo();
}

std::vector<float> LiveTempo::recent(long frames, long* first) const
{
	const long from = std::max(std::max(0L, frames_ - frames), firstPulse_ >= 0 ? firstPulse_ : frames_);
	std::vector<float> values;
	for (long f = from; f < frames_; ++f)
		values.push_back(novelty_[slot(f)]);
	*first = from;
	return values;
}

void LiveTempo::estimateTempo()
{
	long first = 0;
	const std::vector<float> window = recent(kTempogramFrames, &first);
	int onsets = 0;
	for (std::size_t i = 1; i + 1 < window.size(); ++i)
		onsets += window[i] > 1.0f && window[i] >= window[i - 1] && window[i] > window[i + 1] ? 1 : 0;
	if (onsets < kFewestOnsets)
		return;
	const TempoChoice choice = chooseTempo(window, {}, TempoRange{});
	if (!(choice.clarity > 0.0) || !(choice.bpm > 0.0))
		return;

	const double held = bpm_;
	if (held == 0.0) {
		bpm_ = choice.bpm;
		pendingVotes_ = 0;
	} else if (std::fabs(choice.bpm / held - 1.0) <= kSameTempo) {
		// The same level: the tempogram's finer reading, smoothed over a second or so.
		bpm_ += kSmoothing * (choice.bpm - bpm_);
		pendingVotes_ = 0;
	} else {
		// Another level: only when it keeps winning, so one odd window never halves the tempo,
		// and longer once the tempo held has proved itself (a passage with another feel), than
		// while it is new and the music no longer repeats at it (the drums came in).
		if (pendingVotes_ > 0 && std::fabs(choice.bpm / pendingBpm_ - 1.0) <= kSameTempo) {
			++pendingVotes_;
		} else {
			pendingBpm_ = choice.bpm;
			pendingVotes_ = 1;
		}
		const bool settled = frames_ - heldSince_ >= kSettledFrames || tempoClarity(window, held) >= kStillRepeats;
		if (pendingVotes_ >= (settled ? kVotesAgainstHeld : kVotesToChange)) {
			bpm_ = choice.bpm;
			pendingVotes_ = 0;
		}
	}
	if (held == 0.0 || std::fabs(bpm_ / held - 1.0) > kSameTempo) {
		heldSince_ = frames_;
		// A new tempo: the path through the onsets kept is found again at it.
		pathStart_ = std::max(firstPulse_, frames_ - kRingFrames);
		for (long f = pathStart_; f < frames_; ++f) {
			stepPath(f);
			followBeat(f);
		}
		startBars();
	}

	// How the onsets of the last few seconds fall on the path's beats rather than between them.
	std::vector<double> beats;
	for (long beat = lastBeatFrame_; beat >= first && beat >= frames_ - kConfidenceFrames && beat > frames_ - kRingFrames;
		 beat = from_[slot(beat)])
		beats.push_back(OnsetStrength::secondsOf(static_cast<double>(beat - first)));
	std::reverse(beats.begin(), beats.end());
	confidence_ = std::max(0.0, beatContrast(window, beats));
}

void LiveTempo::startBars()
{
	// The first beat heard at this tempo starts a bar, as music starts on one more often than
	// not; but where the beats grow much stronger and stay so (the drums after a voice or a
	// pad), the music the tempo is of starts there.
	std::vector<long> beats;
	for (long beat = lastBeatFrame_; beat >= pathStart_ && beat > frames_ - kRingFrames; beat = from_[slot(beat)])
		beats.push_back(beat);
	std::reverse(beats.begin(), beats.end());
	std::vector<double> sums(1, 0.0);  // of the beats' strengths, running
	for (long beat : beats) {
		float peak = 0.0f;
		for (long f = std::max(beat - 2, frames_ - kRingFrames + 1); f <= std::min(beat + 2, frames_ - 1); ++f)
			peak = std::max(peak, novelty_[slot(f)]);
		sums.push_back(sums.back() + peak);
	}
	const long count = static_cast<long>(beats.size());
	long start = 0;
	double steepest = kMusicStarts;
	// At least a bar before and a couple of beats after, so one soft beat starts nothing.
	for (long split = kBeatsPerBar; split + 2 <= count; ++split) {
		const double before = sums[static_cast<std::size_t>(split)] / static_cast<double>(split);
		const double after = (sums.back() - sums[static_cast<std::size_t>(split)]) / static_cast<double>(count - split);
		const double rise = after / std::max(before, static_cast<double>(kNoOnset));
		if (rise > steepest) {
			steepest = rise;
			start = split;
		}
	}
	const long beforeLatest = count > 0 ? count - 1 - start : 0;
	barShift_ = ((beforeLatest - (beats_ - 1)) % kBeatsPerBar + kBeatsPerBar) % kBeatsPerBar;
}

void LiveTempo::stepPath(long frame)
{
	// BeatPath's recursion, a frame at a time: the best of the frames half a beat to two beats
	// back, held to the tempo, or a fresh start when none is worth stepping from.
	const double period = periodOf(bpm_);
	const double logPeriod = std::log(period);
	const long shortest = std::max(1L, std::lround(period / 2.0));
	const long longest = std::lround(period * 2.0);
	double best = 0.0;
	long from = -1;
	for (long step = shortest; step <= longest && frame - step >= pathStart_ && step < kRingFrames; ++step) {
		const double bend = logOf(step) - logPeriod;
		const double candidate = score_[slot(frame - step)] - kBeatTightness * bend * bend;
		if (from < 0 || candidate > best) {
			best = candidate;
			from = frame - step;
		}
	}
	if (from < 0 || best < 0.0) {
		best = 0.0;
		from = -1;
	}
	score_[slot(frame)] = novelty_[slot(frame)] + best;
	from_[slot(frame)] = from;
}

void LiveTempo::followBeat(long frame)
{
	// The path ends on the best frame of the last beat's length: the latest beat. A new one
	// more than half a beat after the last is the next beat; a nearer one moves the last.
	const double period = periodOf(bpm_);
	long best = frame;
	for (long f = std::max(pathStart_, frame - std::lround(period) + 1); f <= frame; ++f) {
		if (score_[slot(f)] > score_[slot(best)])
			best = f;
	}
	if (novelty_[slot(best)] <= 0.0f || best == lastBeatFrame_)
		return;
	if (lastBeatFrame_ < 0 || static_cast<double>(best - lastBeatFrame_) > period / 2.0)
		++beats_;
	else if (best < lastBeatFrame_)
		return;  // the last beat was placed a little late: it stands, as the bar has counted it
	lastBeatFrame_ = best;
	lastBeat_ = std::max(0.0, OnsetStrength::secondsOf(static_cast<double>(best)));
}

std::optional<BeatCue> LiveTempo::beatAt(double seconds) const
{
	if (beats_ == 0 || bpm_ <= 0.0)
		return std::nullopt;
	// The beat count is the only bar line a live input has.
	const double beats = static_cast<double>(beats_ - 1 + barShift_) + std::max(0.0, seconds - lastBeat_) * bpm_ / 60.0;
	const double bars = beats / kBeatsPerBar;
	return BeatCue{ static_cast<float>(bpm_), static_cast<float>(bars - std::floor(bars)) };
}

}  // namespace tools::audio
