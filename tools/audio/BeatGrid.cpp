#include "tools/audio/BeatGrid.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// A tracked beat further than this part of a beat from the grid is not on it.
constexpr double kMostOff = 0.25;
constexpr int kRefits = 8;
// A beat of the bar must carry this much more accent than the average to be called the downbeat.
constexpr double kClearAccent = 1.1;

double median(std::vector<double> values)
{
	const std::size_t middle = values.size() / 2;
	std::nth_element(values.begin(), values.begin() + static_cast<long>(middle), values.end());
	return values[middle];
}

// A first period that survives missing beats: every interval is divided by the number of beats
// it probably spans, and the middle of those wins.
double roughPeriod(const std::vector<double>& beats)
{
	std::vector<double> intervals;
	for (std::size_t i = 1; i < beats.size(); ++i)
		intervals.push_back(beats[i] - beats[i - 1]);
	const double typical = median(intervals);
	std::vector<double> perBeat;
	for (double interval : intervals) {
		const double spans = std::round(interval / typical);
		if (spans >= 1.0)
			perBeat.push_back(interval / spans);
	}
	return perBeat.empty() ? typical : median(perBeat);
}

struct Line {
	double origin = 0.0;  // time of beat number 0
	double period = 0.0;
};

// Least squares of time against beat number.
std::optional<Line> fitLine(const std::vector<double>& times, const std::vector<double>& numbers)
{
	const double n = static_cast<double>(times.size());
	double sumN = 0.0, sumT = 0.0;
	for (std::size_t i = 0; i < times.size(); ++i) {
		sumN += numbers[i];
		sumT += times[i];
	}
	const double meanN = sumN / n;
	const double meanT = sumT / n;
	double covariance = 0.0, variance = 0.0;
	for (std::size_t i = 0; i < times.size(); ++i) {
		covariance += (numbers[i] - meanN) * (times[i] - meanT);
		variance += (numbers[i] - meanN) * (numbers[i] - meanN);
	}
	if (variance <= 0.0 || covariance <= 0.0)
		return std::nullopt;
	const double period = covariance / variance;
	return Line{ meanT - period * meanN, period };
}

}  // namespace

std::optional<BeatFit> fitBeats(const std::vector<double>& beats)
{
	if (static_cast<int>(beats.size()) < kMinBeats)
		return std::nullopt;
	const double rough = roughPeriod(beats);
	if (!(rough > 0.0))
		return std::nullopt;
	// First number each beat from the one before: a rough period is good enough over one
	// interval, where over the whole track its error would add up to whole beats.
	std::vector<double> numbers{ 0.0 };
	for (std::size_t i = 1; i < beats.size(); ++i)
		numbers.push_back(numbers.back() + std::round((beats[i] - beats[i - 1]) / rough));
	std::optional<Line> first = fitLine(beats, numbers);
	if (!first)
		return std::nullopt;
	Line line = *first;
	std::vector<double> times;
	numbers.clear();
	for (int pass = 0; pass < kRefits; ++pass) {
		// Number every beat by where it falls on the current line; keep one beat per number, the
		// closest, and none that is far off.
		std::vector<double> keptTimes;
		std::vector<double> keptNumbers;
		std::vector<double> keptOff;
		for (double beat : beats) {
			const double number = std::round((beat - line.origin) / line.period);
			const double off = std::abs(beat - (line.origin + number * line.period)) / line.period;
			if (off > kMostOff)
				continue;
			if (!keptNumbers.empty() && keptNumbers.back() == number) {
				if (off < keptOff.back()) {
					keptTimes.back() = beat;
					keptOff.back() = off;
				}
				continue;
			}
			keptTimes.push_back(beat);
			keptNumbers.push_back(number);
			keptOff.push_back(off);
		}
		if (static_cast<int>(keptTimes.size()) < kMinBeats)
			return std::nullopt;
		const std::optional<Line> refit = fitLine(keptTimes, keptNumbers);
		if (!refit)
			return std::nullopt;
		const bool settled = keptNumbers == numbers;
		times = std::move(keptTimes);
		numbers = std::move(keptNumbers);
		line = *refit;
		if (settled)
			break;
	}
	BeatFit fit;
	fit.period = line.period;
	fit.firstBeat = line.origin + numbers.front() * line.period;
	fit.beatsUsed = static_cast<int>(times.size());
	return fit;
}

double BeatGrid::barPhaseAt(double seconds) const
{
	const double bars = (seconds - downbeat) / (period * kBeatsPerBar);
	const double phase = bars - std::floor(bars);
	// Rounding can land exactly on 1 just below a downbeat.
	return phase >= 1.0 ? 0.0 : phase;
}

BeatGrid placeDownbeats(const BeatFit& fit, const std::function<double(double seconds)>& accent, double endSeconds)
{
	double totals[kBeatsPerBar] = {};
	for (long beat = 0;; ++beat) {
		const double at = fit.firstBeat + static_cast<double>(beat) * fit.period;
		if (at > endSeconds)
			break;
		totals[beat % kBeatsPerBar] += accent(at);
	}
	const double* strongest = std::max_element(totals, totals + kBeatsPerBar);
	const double average = (totals[0] + totals[1] + totals[2] + totals[3]) / kBeatsPerBar;
	const long first = *strongest > average * kClearAccent ? strongest - totals : 0;
	return { fit.period, fit.firstBeat + static_cast<double>(first) * fit.period };
}

}  // namespace tools::audio
