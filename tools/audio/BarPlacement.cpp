#include "tools/audio/BarPlacement.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// Frames either side of a beat that its strike may fall in.
constexpr long kStrikeFrames = 3;
// How much each sign of a downbeat counts.
constexpr double kLowWeight = 1.0;
constexpr double kChangeWeight = 0.5;
constexpr double kBackbeatWeight = 0.5;
// Music starts on a bar more often than not: a nudge that decides where the rest is unclear.
constexpr double kStartsABar = 1.0;
// Share of the typical beat's low-band strike that makes a beat's a kick or a bass note.
constexpr double kStrongLow = 0.5;
// Seconds: a kick this close to a beat is on it.
constexpr double kOnTheKick = 0.05;
// Share of the beats with a kick on them that makes a track four on the floor.
constexpr double kFourOnTheFloor = 0.8;

long frameOf(double seconds)
{
	return OnsetStrength::frameAt(seconds);
}

float strikeNear(const std::vector<OnsetFrame>& frames, double seconds, OnsetBand band)
{
	const long centre = frameOf(seconds);
	float strongest = 0.0f;
	for (long f = std::max(0L, centre - kStrikeFrames); f <= centre + kStrikeFrames && f < static_cast<long>(frames.size()); ++f)
		strongest = std::max(strongest, frames[static_cast<std::size_t>(f)].band(band));
	return strongest;
}

// The mean coarse spectrum between two times.
std::vector<double> timbreBetween(const std::vector<OnsetFrame>& frames, double from, double to)
{
	std::vector<double> mean(kTimbreBands, 0.0);
	const long first = std::max(0L, frameOf(from));
	const long end = std::min(static_cast<long>(frames.size()), frameOf(to));
	for (long f = first; f < end; ++f) {
		for (std::size_t b = 0; b < kTimbreBands; ++b)
			mean[b] += frames[static_cast<std::size_t>(f)].timbre[b];
	}
	for (double& value : mean)
		value /= static_cast<double>(std::max(1L, end - first));
	return mean;
}

double meanOf(const std::vector<double>& values)
{
	double sum = 0.0;
	for (double value : values)
		sum += value;
	return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// The mean of `values` over the beats at `position` of each bar, as a share of the mean over all.
double shareAt(const std::vector<double>& values, int position, int beatsPerBar, int phase)
{
	double sum = 0.0;
	long count = 0;
	for (std::size_t i = 0; i < values.size(); ++i) {
		if (((static_cast<long>(i) - phase - position) % beatsPerBar + beatsPerBar) % beatsPerBar == 0) {
			sum += values[i];
			++count;
		}
	}
	const double all = meanOf(values);
	return count > 0 && all > 0.0 ? sum / static_cast<double>(count) / all : 1.0;
}

// The share of the beats from the first kick on that have a kick on them.
double onTheKicks(const std::vector<double>& beats, const std::vector<double>& kicks)
{
	long from = 0, on = 0;
	for (double beat : beats) {
		if (beat < kicks.front() - kOnTheKick)
			continue;
		++from;
		const auto near = std::lower_bound(kicks.begin(), kicks.end(), beat - kOnTheKick);
		on += near != kicks.end() && *near <= beat + kOnTheKick ? 1 : 0;
	}
	return from > 0 ? static_cast<double>(on) / static_cast<double>(from) : 0.0;
}

}  // namespace

int firstBeatInBar(const std::vector<double>& beats, const std::vector<OnsetFrame>& frames, int beatsPerBar,
	const std::vector<double>& kicks)
{
	if (beats.size() < static_cast<std::size_t>(beatsPerBar) * 2 || beatsPerBar < 2)
		return 0;
	std::vector<double> low, mid, change;
	for (std::size_t i = 0; i < beats.size(); ++i) {
		low.push_back(strikeNear(frames, beats[i], OnsetBand::Low));
		mid.push_back(strikeNear(frames, beats[i], OnsetBand::Mid));
		double distance = 0.0;
		if (i > 0 && i + 1 < beats.size()) {
			const std::vector<double> before = timbreBetween(frames, beats[i - 1], beats[i]);
			const std::vector<double> after = timbreBetween(frames, beats[i], beats[i + 1]);
			for (std::size_t b = 0; b < kTimbreBands; ++b)
				distance += std::abs(after[b] - before[b]);
		}
		change.push_back(distance);
	}
	// Music starts on a bar more often than not. Where a kick drum strikes nearly every beat (four
	// on the floor), the first kick is the likeliest first downbeat, whatever an intro did before
	// it; elsewhere the first beat with a low strike as strong as most.
	std::size_t firstStrong = 0;
	if (!kicks.empty() && onTheKicks(beats, kicks) >= kFourOnTheFloor) {
		firstStrong = static_cast<std::size_t>(std::lower_bound(beats.begin(), beats.end(), kicks.front() - kOnTheKick) - beats.begin());
		firstStrong = std::min(firstStrong, beats.size() - 1);
	} else {
		std::vector<double> sorted = low;
		std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
		while (firstStrong + 1 < low.size() && low[firstStrong] < kStrongLow * sorted[sorted.size() / 2])
			++firstStrong;
	}
	const int startPhase = static_cast<int>(firstStrong % static_cast<std::size_t>(beatsPerBar));
	// phase: the index, mod the bar, of the beats that start bars.
	int bestPhase = 0;
	double bestScore = 0.0;
	for (int phase = 0; phase < beatsPerBar; ++phase) {
		double backbeat = 0.0;
		if (beatsPerBar == 4)
			backbeat = (shareAt(mid, 1, 4, phase) + shareAt(mid, 3, 4, phase) - shareAt(mid, 0, 4, phase) - shareAt(mid, 2, 4, phase)) / 2.0;
		else
			backbeat = (shareAt(mid, 1, beatsPerBar, phase) + shareAt(mid, 2, beatsPerBar, phase)) / 2.0 - shareAt(mid, 0, beatsPerBar, phase);
		const double score = kLowWeight * shareAt(low, 0, beatsPerBar, phase) + kChangeWeight * shareAt(change, 0, beatsPerBar, phase)
			+ kBackbeatWeight * backbeat + (phase == startPhase ? kStartsABar : 0.0);
		if (phase == 0 || score > bestScore) {
			bestScore = score;
			bestPhase = phase;
		}
	}
	// Beat i falls (i - bestPhase) beats into its bar.
	return (beatsPerBar - bestPhase) % beatsPerBar;
}

}  // namespace tools::audio
