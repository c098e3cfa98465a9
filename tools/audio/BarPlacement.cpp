#include "tools/audio/BarPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace tools::audio {
namespace {

// Frames either side of a beat that its strike may fall in.
constexpr long kStrikeFrames = 3;
// How much each sign of a downbeat counts.
constexpr double kLowWeight = 1.0;
constexpr double kChangeWeight = 1.0;
constexpr double kBackbeatWeight = 0.5;
// Music starts on a bar more often than not: a nudge that decides only a tie.
constexpr double kStartsABar = 0.15;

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

}  // namespace

int firstBeatInBar(const std::vector<double>& beats, const std::vector<OnsetFrame>& frames, int beatsPerBar)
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
			+ kBackbeatWeight * backbeat + (phase == 0 ? kStartsABar : 0.0);
		if (std::getenv("EMBERLICH_DEBUG_BARS"))  // DEBUG-REMOVE
			std::fprintf(stderr, "phase %d low %.3f change %.3f backbeat %.3f score %.3f\n", phase, shareAt(low, 0, beatsPerBar, phase), shareAt(change, 0, beatsPerBar, phase), backbeat, score);
		if (phase == 0 || score > bestScore) {
			bestScore = score;
			bestPhase = phase;
		}
	}
	// Beat i falls (i - bestPhase) beats into its bar.
	return (beatsPerBar - bestPhase) % beatsPerBar;
}

}  // namespace tools::audio
