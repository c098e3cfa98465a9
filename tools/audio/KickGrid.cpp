#include "tools/audio/KickGrid.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// Share of a full strike at which a transient counts as a kick: a bass note under the kicks
// strikes the bass band at well under half a kick's rise in power.
constexpr double kStrongStrike = 0.5;
// Seconds: a transient this close to a grid beat falls on it.
constexpr double kNearBeat = 0.03;
// Seconds: the step of the phase search, and how far either side a kick still pulls on it.
constexpr double kPhaseStep = 0.001;
constexpr double kPhaseSpread = 0.015;
// A tempo whose every other beat carries less than this share of the kicks on the rest is
// beating twice per kick, or on the kicks and the bass notes between them.
constexpr double kEveryBeatAKick = 0.6;
// A tempo whose beats land on less than this share of the kicks the best one finds misses kicks.
constexpr double kNearlyAsMany = 0.7;
// How much more than the others one beat of the bar, or one pair of beats, must be struck to
// stand out.
constexpr double kClearAccent = 1.25;
constexpr double kClearBackbeat = 1.5;
// Below this share of a full strike on the backbeat, what the treble hears there is no backbeat.
constexpr double kSomeBackbeat = 0.2;

// The tempos the tracker can mistake for the kicks': it hears the offbeats as beats, or every
// other kick, or a three-against-two of kicks and offbeats.
constexpr double kTempoRatios[] = { 1.0, 2.0, 0.5, 1.5, 2.0 / 3.0 };

// Transients with their strengths as shares of a full strike, held to 1, so that one accident
// louder than the rest does not outweigh many kicks.
struct Struck {
	std::vector<double> times;
	std::vector<double> shares;

	explicit Struck(const std::vector<Transient>& transients)
	{
		const double full = fullStrike(transients);
		for (const Transient& transient : transients) {
			times.push_back(transient.seconds);
			shares.push_back(full > 0.0 ? std::min(1.0, transient.strength / full) : 0.0);
		}
	}

	// The strongest share within kNearBeat of `at`; 0 when none is.
	double near(double at) const
	{
		double strongest = 0.0;
		for (auto it = std::lower_bound(times.begin(), times.end(), at - kNearBeat);
			 it != times.end() && *it <= at + kNearBeat; ++it)
			strongest = std::max(strongest, shares[static_cast<std::size_t>(it - times.begin())]);
		return strongest;
	}

	std::vector<double> strongTimes() const
	{
		std::vector<double> strong;
		for (std::size_t i = 0; i < times.size(); ++i) {
			if (shares[i] >= kStrongStrike)
				strong.push_back(times[i]);
		}
		return strong;
	}
};

long beatNumber(const BeatFit& fit, double at)
{
	return std::lround((at - fit.firstBeat) / fit.period);
}

int beatOfBar(long number)
{
	return static_cast<int>(((number % kBeatsPerBar) + kBeatsPerBar) % kBeatsPerBar);
}

// How a tempo's beats land on the kicks, from the first kick to the last.
struct Landing {
	double onBeats = 0.0;        // mean share of a kick on each beat
	double everyOtherBeat = 0.0; // the weaker of the even and the odd beats' means, as a share of the stronger
};

Landing landing(const BeatFit& fit, const Struck& kicks, const std::vector<double>& strong)
{
	double sums[2] = {};
	long counts[2] = {};
	for (long number = beatNumber(fit, strong.front()); number <= beatNumber(fit, strong.back()); ++number) {
		const int parity = static_cast<int>(((number % 2) + 2) % 2);
		sums[parity] += kicks.near(fit.firstBeat + static_cast<double>(number) * fit.period);
		++counts[parity];
	}
	Landing result;
	result.onBeats = (sums[0] + sums[1]) / static_cast<double>(std::max(1L, counts[0] + counts[1]));
	const double even = counts[0] > 0 ? sums[0] / static_cast<double>(counts[0]) : 0.0;
	const double odd = counts[1] > 0 ? sums[1] / static_cast<double>(counts[1]) : 0.0;
	result.everyOtherBeat = std::max(even, odd) > 0.0 ? std::min(even, odd) / std::max(even, odd) : 0.0;
	return result;
}

}  // namespace

std::optional<BeatFit> phaseOnKicks(double period, const std::vector<Transient>& kicks)
{
	const Struck struck(kicks);
	const std::vector<double> strong = struck.strongTimes();
	if (!(period > 0.0) || strong.empty())
		return std::nullopt;

	// Every kick folded onto one beat, weighed by its strength; the phase with the most weight
	// within a spread either side wins.
	const std::size_t bins = std::max<std::size_t>(8, static_cast<std::size_t>(std::lround(period / kPhaseStep)));
	const double binSeconds = period / static_cast<double>(bins);
	std::vector<double> folded(bins, 0.0);
	for (std::size_t i = 0; i < struck.times.size(); ++i) {
		const double beats = struck.times[i] / period;
		const double phase = beats - std::floor(beats);
		folded[std::min(bins - 1, static_cast<std::size_t>(phase * static_cast<double>(bins)))] += struck.shares[i];
	}
	const long spread = std::lround(kPhaseSpread / binSeconds);
	std::size_t best = 0;
	double bestWeight = -1.0;
	for (std::size_t bin = 0; bin < bins; ++bin) {
		double weight = 0.0;
		for (long d = -spread; d <= spread; ++d) {
			const long at = (static_cast<long>(bin) + d + static_cast<long>(bins)) % static_cast<long>(bins);
			const double nearness = 1.0 - std::abs(static_cast<double>(d)) / static_cast<double>(spread + 1);
			weight += folded[static_cast<std::size_t>(at)] * nearness;
		}
		if (weight > bestWeight) {
			bestWeight = weight;
			best = bin;
		}
	}
	const double phase = (static_cast<double>(best) + 0.5) * binSeconds;
	BeatFit fit;
	fit.period = period;
	fit.firstBeat = phase + period * std::round((strong.front() - phase) / period);
	// The search steps by a millisecond; the kicks on the grid say where within it.
	double offBy = 0.0;
	for (double kick : strong) {
		const double off = kick - (fit.firstBeat + static_cast<double>(beatNumber(fit, kick)) * period);
		if (std::abs(off) <= kNearBeat) {
			offBy += off;
			++fit.beatsUsed;
		}
	}
	if (fit.beatsUsed < kMinBeats)
		return std::nullopt;
	fit.firstBeat += offBy / fit.beatsUsed;
	return fit;
}

std::optional<BeatFit> fitKicks(const BeatFit& tracked, const std::vector<Transient>& kicks, const TempoRange& range)
{
	const Struck struck(kicks);
	const std::vector<double> strong = struck.strongTimes();
	if (strong.empty() || !(tracked.period > 0.0))
		return std::nullopt;

	struct Candidate {
		double ratio;
		BeatFit fit;
		Landing landing;
	};
	std::vector<Candidate> candidates;
	for (double ratio : kTempoRatios) {
		const double bpm = 60.0 / tracked.period * ratio;
		// A hair either side, so a range given as the tempo itself holds it.
		if (bpm < range.slowest * 0.999 || bpm > range.fastest * 1.001)
			continue;
		const std::optional<BeatFit> phased = phaseOnKicks(tracked.period / ratio, kicks);
		// The least-squares line through the kicks on it says exactly how long the beat is.
		const std::optional<BeatFit> fit = phased ? drawOnto(*phased, strong) : std::nullopt;
		if (fit)
			candidates.push_back({ ratio, *fit, landing(*fit, struck, strong) });
	}
	if (candidates.empty())
		return std::nullopt;

	double mostOnBeats = 0.0;
	for (const Candidate& candidate : candidates)
		mostOnBeats = std::max(mostOnBeats, candidate.landing.onBeats);
	// The fastest tempo whose every beat is a kick: a slower one skips kicks, a faster one puts
	// beats between them.
	const Candidate* chosen = nullptr;
	for (const Candidate& candidate : candidates) {
		if (candidate.landing.onBeats < mostOnBeats * kNearlyAsMany || candidate.landing.everyOtherBeat < kEveryBeatAKick)
			continue;
		if (!chosen || candidate.fit.period < chosen->fit.period)
			chosen = &candidate;
	}
	// Kicks in no steady pattern of beats leave the tempo to the tracker, and the phase to them;
	// when its tempo is out of range, the tempo in range whose beats land on the most kicks.
	if (!chosen) {
		for (const Candidate& candidate : candidates) {
			if (candidate.ratio == 1.0)
				chosen = &candidate;
		}
	}
	if (!chosen) {
		for (const Candidate& candidate : candidates) {
			if (!chosen || candidate.landing.onBeats > chosen->landing.onBeats)
				chosen = &candidate;
		}
	}
	return chosen->fit;
}

BeatGrid placeBars(const BeatFit& fit, const Strikes& strikes)
{
	const Struck kicks(strikes.kicks);
	const Struck backbeats(strikes.backbeats);
	const std::vector<double> strong = kicks.strongTimes();
	if (strong.empty())
		return { fit.period, fit.firstBeat };

	double accent[kBeatsPerBar] = {};
	double backbeat[kBeatsPerBar] = {};
	long counts[kBeatsPerBar] = {};
	const long firstKick = beatNumber(fit, strong.front());
	for (long number = firstKick; number <= beatNumber(fit, strong.back()); ++number) {
		const double at = fit.firstBeat + static_cast<double>(number) * fit.period;
		const int beat = beatOfBar(number);
		accent[beat] += kicks.near(at);
		backbeat[beat] += backbeats.near(at);
		++counts[beat];
	}
	for (int beat = 0; beat < kBeatsPerBar; ++beat) {
		accent[beat] /= static_cast<double>(std::max(1L, counts[beat]));
		backbeat[beat] /= static_cast<double>(std::max(1L, counts[beat]));
	}

	const int firstKickBeat = beatOfBar(firstKick);
	int downbeat = firstKickBeat;
	const int accented = static_cast<int>(std::max_element(accent, accent + kBeatsPerBar) - accent);
	const double others = (accent[0] + accent[1] + accent[2] + accent[3] - accent[accented]) / (kBeatsPerBar - 1);
	const double onOneAndThree = backbeat[0] + backbeat[2];
	const double onTwoAndFour = backbeat[1] + backbeat[3];
	if (accent[accented] > others * kClearAccent) {
		// A kick that marks one beat of the bar marks its first.
		downbeat = accented;
	} else if (std::max(onOneAndThree, onTwoAndFour) > std::min(onOneAndThree, onTwoAndFour) * kClearBackbeat
		&& std::max(onOneAndThree, onTwoAndFour) / 2.0 > kSomeBackbeat) {
		// Claps and snares land on the second and fourth beats, leaving the first and third; of
		// those, the one a kick accents, or else the one the music starts on.
		const int free = onOneAndThree < onTwoAndFour ? 0 : 1;
		const int other = free + 2;
		if (accent[free] > accent[other] * kClearAccent)
			downbeat = free;
		else if (accent[other] > accent[free] * kClearAccent)
			downbeat = other;
		else if (firstKickBeat % 2 == free)
			downbeat = firstKickBeat;
		else
			// Music that starts on a backbeat leads into the bar after it.
			downbeat = (firstKickBeat + 1) % kBeatsPerBar;
	}
	return { fit.period, fit.firstBeat + static_cast<double>(downbeat) * fit.period };
}

}  // namespace tools::audio
