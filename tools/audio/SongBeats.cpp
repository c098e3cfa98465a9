#include "tools/audio/SongBeats.h"

#include "tools/audio/BarPlacement.h"
#include "tools/audio/BeatPath.h"
#include "tools/base/TempoLimits.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <functional>

namespace tools::audio {
namespace {

// Frames: the local mean taken from the onset strength spans this either side, so a loud
// chorus weighs no more than a quiet verse.
constexpr long kLocalMeanFrames = 50;
// Frames either side of a beat where its onset's peak may be.
constexpr long kPeakFrames = 3;
// Seconds: a strong kick this close to a beat is the beat, placed more finely than a frame.
constexpr double kKickSnap = 0.03;
// Share of a full strike at which a bass transient counts as a kick.
constexpr double kStrongKick = 0.5;
// Beats at the ends of a track with less onset strength around them than this share of the
// typical beat's are in silence or an intro without a pulse: the grid carries on over them.
constexpr double kWeakBeat = 0.3;
// Where between two beats a grid on the wrong phase or at a wrong level would put its beats:
// a grid holds when its beats carry more onset strength than any of these.
constexpr double kOffBeats[] = { 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75 };
// Onset strength, in units of its spread through the track, that makes a beat land on an onset.
constexpr double kStruckBeat = 0.5;
// A tempo given by hand is kept to: the path may hardly bend it.
constexpr double kGivenTightness = 2000.0;

float peakNear(const std::vector<float>& novelty, double seconds, long spread)
{
	const long centre = OnsetStrength::frameAt(seconds);
	float peak = 0.0f;
	for (long f = std::max(0L, centre - spread); f <= centre + spread && f < static_cast<long>(novelty.size()); ++f)
		peak = std::max(peak, novelty[static_cast<std::size_t>(f)]);
	return peak;
}

double median(std::vector<double> values)
{
	if (values.empty())
		return 0.0;
	const std::size_t middle = values.size() / 2;
	std::nth_element(values.begin(), values.begin() + static_cast<long>(middle), values.end());
	return values[middle];
}

// The path's beats without the weak ones at either end.
std::vector<long> trimmed(const std::vector<long>& beats, const std::vector<float>& novelty)
{
	std::vector<double> around;
	for (long beat : beats) {
		const long from = std::max(0L, beat - 2);
		const long to = std::min(static_cast<long>(novelty.size()) - 1, beat + 2);
		around.push_back(*std::max_element(novelty.begin() + from, novelty.begin() + to + 1));
	}
	const double weak = kWeakBeat * median(around);
	std::size_t first = 0;
	std::size_t end = beats.size();
	while (first < end && around[first] < weak)
		++first;
	while (end > first && around[end - 1] < weak)
		--end;
	return std::vector<long>(beats.begin() + static_cast<long>(first), beats.begin() + static_cast<long>(end));
}

// A beat moved onto the peak of its onset, between frames, or onto a kick close to it.
double refined(long frame, const std::vector<float>& novelty, const std::vector<double>& kicks)
{
	const long frames = static_cast<long>(novelty.size());
	long best = frame;
	for (long f = std::max(0L, frame - kPeakFrames); f <= frame + kPeakFrames && f < frames; ++f) {
		if (novelty[static_cast<std::size_t>(f)] > novelty[static_cast<std::size_t>(best)])
			best = f;
	}
	double offset = 0.0;
	if (best > 0 && best + 1 < frames) {
		const double left = novelty[static_cast<std::size_t>(best - 1)];
		const double middle = novelty[static_cast<std::size_t>(best)];
		const double right = novelty[static_cast<std::size_t>(best + 1)];
		const double bend = left - 2.0 * middle + right;
		if (bend < 0.0)
			offset = std::clamp(0.5 * (left - right) / bend, -0.5, 0.5);
	}
	const double seconds = OnsetStrength::secondsOf(static_cast<double>(best) + offset);
	const auto after = std::lower_bound(kicks.begin(), kicks.end(), seconds - kKickSnap);
	double nearest = seconds;
	double distance = kKickSnap;
	for (auto it = after; it != kicks.end() && *it <= seconds + kKickSnap; ++it) {
		if (std::abs(*it - seconds) <= distance) {
			distance = std::abs(*it - seconds);
			nearest = *it;
		}
	}
	return nearest;
}

// The path through the onsets at `curve`'s tempo, without its weak ends, each beat on its onset.
std::vector<double> placedBeats(const std::vector<float>& novelty, const TempoCurve& curve, double tightness,
	const std::vector<double>& kicks)
{
	std::vector<double> beats;
	for (long frame : trimmed(beatPath(novelty, curve, tightness), novelty)) {
		const double at = refined(frame, novelty, kicks);
		// Two beats moved onto one onset would make a beat of no length.
		if (beats.empty() || at > beats.back() + 0.5 * 60.0 / kFastestBpm)
			beats.push_back(at);
	}
	return beats;
}

std::vector<double> strongKicks(const std::vector<Transient>& kicks)
{
	const double full = fullStrike(kicks);
	std::vector<double> strong;
	for (const Transient& kick : kicks) {
		if (full > 0.0 && kick.strength >= kStrongKick * full)
			strong.push_back(kick.seconds);
	}
	return strong;
}

// Beats exactly `period` apart through `beats`, a bar starting where theirs do.
BeatGrid steadyThrough(const std::vector<double>& beats, int firstInBar, double period, int beatsPerBar)
{
	double offset = 0.0;
	for (double beat : beats)
		offset += beat - std::round((beat - beats.front()) / period) * period;
	const double origin = offset / static_cast<double>(beats.size());
	const int toDownbeat = (beatsPerBar - firstInBar % beatsPerBar) % beatsPerBar;
	return BeatGrid::steady(period, origin + toDownbeat * period, beatsPerBar);
}

// Seconds either side of a moment whose beats its local confidence weighs.
constexpr double kLocalSpan = 4.0;

std::vector<float> localConfidence(const std::vector<float>& novelty, const std::vector<double>& beats)
{
	std::vector<float> local;
	const double seconds = static_cast<double>(novelty.size()) / kOnsetFramesPerSecond;
	for (double at = 0.0; at < seconds; at += 1.0) {
		const auto from = std::lower_bound(beats.begin(), beats.end(), at - kLocalSpan);
		const auto to = std::upper_bound(beats.begin(), beats.end(), at + kLocalSpan);
		local.push_back(static_cast<float>(beatContrast(novelty, std::vector<double>(from, to))));
	}
	return local;
}

}  // namespace

double SongBeats::confidenceAt(double seconds) const
{
	if (!(seconds >= 0.0) || localConfidence.empty())
		return 0.0;
	const std::size_t second = static_cast<std::size_t>(seconds);
	return second < localConfidence.size() ? localConfidence[second] : 0.0;
}

namespace {

std::vector<float> noveltyOf(const std::vector<OnsetFrame>& frames, const std::function<double(const OnsetFrame&)>& strength)
{
	const std::size_t count = frames.size();
	std::vector<double> raw(count);
	for (std::size_t i = 0; i < count; ++i)
		raw[i] = strength(frames[i]);
	std::vector<double> sums(count + 1, 0.0);
	for (std::size_t i = 0; i < count; ++i)
		sums[i + 1] = sums[i] + raw[i];
	std::vector<float> novelty(count);
	double squares = 0.0;
	for (std::size_t i = 0; i < count; ++i) {
		const std::size_t from = i >= static_cast<std::size_t>(kLocalMeanFrames) ? i - kLocalMeanFrames : 0;
		const std::size_t to = std::min(count, i + kLocalMeanFrames + 1);
		const double mean = (sums[to] - sums[from]) / static_cast<double>(to - from);
		novelty[i] = static_cast<float>(std::max(0.0, raw[i] - mean));
		squares += static_cast<double>(novelty[i]) * novelty[i];
	}
	const double spread = count > 0 ? std::sqrt(squares / static_cast<double>(count)) : 0.0;
	if (spread > 0.0) {
		for (float& value : novelty)
			value = static_cast<float>(value / spread);
	}
	return novelty;
}

}  // namespace

std::vector<float> beatNovelty(const std::vector<OnsetFrame>& frames)
{
	return noveltyOf(frames, [](const OnsetFrame& frame) { return frame.beatStrength(); });
}

std::vector<float> lowNovelty(const std::vector<OnsetFrame>& frames)
{
	return noveltyOf(frames, [](const OnsetFrame& frame) { return frame.band(OnsetBand::Low); });
}

double beatContrast(const std::vector<float>& novelty, const std::vector<double>& beats)
{
	if (beats.size() < 2)
		return 0.0;
	double on = 0.0;
	long struck = 0;
	std::array<double, std::size(kOffBeats)> off{};
	for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
		const double here = peakNear(novelty, beats[i], kPeakFrames - 1);
		on += here;
		struck += here >= kStruckBeat ? 1 : 0;
		for (std::size_t k = 0; k < off.size(); ++k)
			off[k] += peakNear(novelty, beats[i] + kOffBeats[k] * (beats[i + 1] - beats[i]), kPeakFrames - 1);
	}
	if (!(on > 0.0))
		return 0.0;
	// A grid laid over a held tone or silence has nothing to stand on, however clean one onset
	// makes it look: only the share of beats that land on an onset counts.
	const double landed = static_cast<double>(struck) / static_cast<double>(beats.size() - 1);
	return std::clamp((1.0 - *std::max_element(off.begin(), off.end()) / on) * landed, -1.0, 1.0);
}

SongBeats trackSongBeats(const std::vector<OnsetFrame>& frames, const std::vector<Transient>& kicks,
	const BeatOptions& options)
{
	SongBeats song;
	const std::vector<float> novelty = beatNovelty(frames);
	const std::vector<double> kickTimes = strongKicks(kicks);
	double tightness = kBeatTightness;
	if (options.bpm) {
		song.curve.bpm = { *options.bpm };
		tightness = kGivenTightness;
	} else {
		TempoChoice tempo = chooseTempo(novelty, lowNovelty(frames), options.tempos);
		song.curve = std::move(tempo.curve);
		if (tempo.leftOut) {
			// The range holds no level of the music: its beats, followed freely, say how fast it
			// really is, and the grid keeps to the range's tempo however the onsets pull.
			TempoCurve natural;
			natural.bpm = { *tempo.leftOut };
			const std::vector<double> free = placedBeats(novelty, natural, kBeatTightness, kickTimes);
			song.bpmLeftOut = free.size() > 4 ? BeatGrid(free, 0).typicalBpm() : *tempo.leftOut;
			tightness = kGivenTightness;
		}
	}
	const double startBpm = song.curve.bpmAt(0.0);
	song.grid = BeatGrid::steady(60.0 / startBpm, 0.0, options.beatsPerBar);

	const std::vector<double> beats = placedBeats(novelty, song.curve, tightness, kickTimes);
	if (beats.size() < 2)
		return song;
	song.beatsTracked = beats.size();
	const int firstInBar = firstBeatInBar(beats, frames, options.beatsPerBar, kickTimes);
	song.grid = options.bpm ? steadyThrough(beats, firstInBar, 60.0 / *options.bpm, options.beatsPerBar)
							: BeatGrid(beats, firstInBar, options.beatsPerBar);
	song.confidence = beatContrast(novelty, beats);
	song.localConfidence = localConfidence(novelty, beats);
	return song;
}

}  // namespace tools::audio
