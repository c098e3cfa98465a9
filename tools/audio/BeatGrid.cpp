#include "tools/audio/BeatGrid.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// Seconds: a tracked beat this close to the grid is on it. A tracker's beats land on its hops
// (11.6 ms apart for aubio here) and wobble by a hop or two either way.
constexpr double kOnGrid = 0.035;
// Grids proposed by stretches of up to this many beats, from at most this many starting beats.
constexpr std::size_t kProposalSpan = 8;
constexpr std::size_t kMostProposals = 1000;
constexpr int kRefits = 20;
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

// The beats on `line`, one per beat number (the closest), each within kOnGrid of it. Answers
// how well they agree: each counts for up to 1, less the further it is off, so that a grid a
// few beats fit closely beats one that many fit loosely.
double beatsOn(const Line& line, const std::vector<double>& beats, std::vector<double>* times,
	std::vector<double>* numbers)
{
	times->clear();
	numbers->clear();
	double lastOff = 0.0;
	for (double beat : beats) {
		const double number = std::round((beat - line.origin) / line.period);
		const double off = std::abs(beat - (line.origin + number * line.period));
		if (off > kOnGrid)
			continue;
		if (!numbers->empty() && numbers->back() == number) {
			if (off < lastOff) {
				times->back() = beat;
				lastOff = off;
			}
			continue;
		}
		times->push_back(beat);
		numbers->push_back(number);
		lastOff = off;
	}
	double agreement = 0.0;
	for (std::size_t i = 0; i < times->size(); ++i) {
		const double off = ((*times)[i] - (line.origin + (*numbers)[i] * line.period)) / kOnGrid;
		agreement += (1.0 - off * off) * (1.0 - off * off);
	}
	return agreement;
}

// Least squares over the times that agree with `line`; a better line may gather more of them,
// until the set stops changing.
std::optional<BeatFit> refineOn(Line line, const std::vector<double>& times)
{
	std::vector<double> on;
	std::vector<double> numbers;
	std::vector<double> lastNumbers;
	for (int pass = 0; pass < kRefits; ++pass) {
		beatsOn(line, times, &on, &numbers);
		if (static_cast<int>(on.size()) < kMinBeats)
			return std::nullopt;
		const std::optional<Line> refit = fitLine(on, numbers);
		if (!refit)
			return std::nullopt;
		line = *refit;
		if (numbers == lastNumbers)
			break;
		lastNumbers = numbers;
	}
	BeatFit fit;
	fit.period = line.period;
	fit.firstBeat = line.origin + numbers.front() * line.period;
	fit.beatsUsed = static_cast<int>(on.size());
	return fit;
}

}  // namespace

std::optional<BeatFit> fitBeats(const std::vector<double>& beats)
{
	if (static_cast<int>(beats.size()) < kMinBeats)
		return std::nullopt;
	const double rough = roughPeriod(beats);
	if (!(rough > 0.0))
		return std::nullopt;

	// Every short stretch of tracked beats proposes a grid; the one most beats agree with wins.
	// Beats a tracker gave before it locked, or after it lost the beat, then cannot pull the
	// grid towards a tempo of their own, however many of them there are short of a majority.
	const std::size_t count = beats.size();
	const std::size_t stride = std::max<std::size_t>(1, count / kMostProposals);
	std::vector<double> times;
	std::vector<double> numbers;
	std::optional<Line> best;
	double bestAgreement = 0.0;
	for (std::size_t from = 0; from < count; from += stride) {
		for (std::size_t span = 1; span <= kProposalSpan && from + span < count; ++span) {
			const double between = std::round((beats[from + span] - beats[from]) / rough);
			if (between < 1.0)
				continue;
			const Line proposal{ beats[from], (beats[from + span] - beats[from]) / between };
			const double agreement = beatsOn(proposal, beats, &times, &numbers);
			if (agreement > bestAgreement) {
				bestAgreement = agreement;
				best = proposal;
			}
		}
	}
	if (!best)
		return std::nullopt;

	return refineOn(*best, beats);
}

std::optional<BeatFit> drawOnto(const BeatFit& fit, const std::vector<double>& times)
{
	return refineOn(Line{ fit.firstBeat, fit.period }, times);
}

BeatFit fitOnsets(const BeatFit& fit, const std::vector<double>& onsets)
{
	// Music whose onsets mostly fall between the beats keeps the tracker's grid.
	const std::optional<BeatFit> drawn = drawOnto(fit, onsets);
	return drawn && drawn->beatsUsed * 2 >= fit.beatsUsed ? *drawn : fit;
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
