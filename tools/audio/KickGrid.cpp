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
// A tempo with less than this share of its beats on kicks, of the most any tempo has, puts beats
// between them; one with less than this share of the kicks on its beats, of the most any tempo
// catches, misses kicks.
constexpr double kNearlyAsMany = 0.7;
// How much more than the others one beat of the bar, or one pair of beats, must be struck to
// stand out.
constexpr double kClearAccent = 1.25;
constexpr double kClearBackbeat = 1.5;
// Below this share of a full strike on the backbeat, what the treble hears there is no backbeat.
constexpr double kSomeBackbeat = 0.2;

// The tempos the tracker can mistake for the kicks': it hears the offbeats as beats, or every
// other kick, or a three-against-two of kicks and offbeats.
constexpr double kTrackerRatios[] = { 1.0, 2.0, 0.5, 1.5, 2.0 / 3.0 };
// The kicks' own spacing is their beat, or half of it where bass notes strike between them as
// hard; a range may ask for half or double time. The tracker's tempo alone is not enough: over
// a long intro without drums it can follow a voice at a tempo of its own, four-thirds of the
// kicks', say, that no ratio above brings back.
constexpr double kKickRatios[] = { 1.0, 2.0, 0.5 };
// Where no kicks place the grid, a tempo out of range is taken to be the tracker's mistake by an
// octave or two, the nearest first.
constexpr double kOctaves[] = { 1.0, 2.0, 0.5, 4.0, 0.25 };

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

bool anyNear(const std::vector<double>& times, double at)
{
	const auto it = std::lower_bound(times.begin(), times.end(), at - kNearBeat);
	return it != times.end() && *it <= at + kNearBeat;
}

// How a tempo's beats land on the kicks, from the first kick to the last, both ways: a grid
// with beats between the kicks, and one that skips kicks, each fall short on one side.
struct Landing {
	double onBeats = 0.0;         // mean share of a kick on each beat
	double everyOtherBeat = 0.0;  // the weaker of the even and the odd beats' means, as a share of the stronger
	double beatsOnKicks = 0.0;    // share of the beats with a strong kick on them
	double kicksOnBeats = 0.0;    // share of the strong kicks on a beat
};

Landing landing(const BeatFit& fit, const Struck& kicks, const std::vector<double>& strong)
{
	double sums[2] = {};
	long counts[2] = {};
	long withKicks = 0;
	for (long number = beatNumber(fit, strong.front()); number <= beatNumber(fit, strong.back()); ++number) {
		const int parity = static_cast<int>(((number % 2) + 2) % 2);
		const double at = fit.firstBeat + static_cast<double>(number) * fit.period;
		sums[parity] += kicks.near(at);
		++counts[parity];
		withKicks += anyNear(strong, at) ? 1 : 0;
	}
	long kicksOn = 0;
	for (double kick : strong) {
		const double beat = fit.firstBeat + static_cast<double>(beatNumber(fit, kick)) * fit.period;
		kicksOn += std::abs(kick - beat) <= kNearBeat ? 1 : 0;
	}
	Landing result;
	const double beats = static_cast<double>(std::max(1L, counts[0] + counts[1]));
	result.onBeats = (sums[0] + sums[1]) / beats;
	const double even = counts[0] > 0 ? sums[0] / static_cast<double>(counts[0]) : 0.0;
	const double odd = counts[1] > 0 ? sums[1] / static_cast<double>(counts[1]) : 0.0;
	result.everyOtherBeat = std::max(even, odd) > 0.0 ? std::min(even, odd) / std::max(even, odd) : 0.0;
	result.beatsOnKicks = static_cast<double>(withKicks) / beats;
	result.kicksOnBeats = static_cast<double>(kicksOn) / static_cast<double>(strong.size());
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

KickFit fitKicks(const BeatFit& tracked, const std::vector<Transient>& kicks, const TempoRange& range)
{
	const Struck struck(kicks);
	const std::vector<double> strong = struck.strongTimes();
	if (strong.empty())
		return {};
	const auto answer = [&strong](std::optional<BeatFit> fit, std::optional<double> periodLeftOut) {
		return KickFit{ fit, periodLeftOut, strong.front(), strong.back() };
	};

	std::vector<double> periods;
	if (tracked.period > 0.0) {
		for (double ratio : kTrackerRatios)
			periods.push_back(tracked.period / ratio);
	}
	if (const std::optional<BeatFit> spacing = fitBeats(strong)) {
		for (double ratio : kKickRatios)
			periods.push_back(spacing->period / ratio);
	}

	struct Candidate {
		bool tracked;  // the tracker's own tempo
		bool inRange;
		BeatFit fit;
		Landing landing;
	};
	// Every tempo is placed and weighed, in range or not, so that what the kicks keep is known
	// even where the range leaves it out.
	std::vector<Candidate> candidates;
	for (std::size_t p = 0; p < periods.size(); ++p) {
		const std::optional<BeatFit> phased = phaseOnKicks(periods[p], kicks);
		// The least-squares line through the kicks on it says exactly how long the beat is.
		const std::optional<BeatFit> fit = phased ? drawOnto(*phased, strong) : std::nullopt;
		if (fit) {
			const bool trackersOwn = p == 0 && tracked.period > 0.0;
			candidates.push_back({ trackersOwn, range.holds(fit->period), *fit, landing(*fit, struck, strong) });
		}
	}
	if (candidates.empty())
		return answer(std::nullopt, std::nullopt);

	double mostBeatsOnKicks = 0.0;
	double mostKicksOnBeats = 0.0;
	for (const Candidate& candidate : candidates) {
		mostBeatsOnKicks = std::max(mostBeatsOnKicks, candidate.landing.beatsOnKicks);
		mostKicksOnBeats = std::max(mostKicksOnBeats, candidate.landing.kicksOnBeats);
	}
	const auto everyBeatAKick = [mostBeatsOnKicks](const Candidate& candidate) {
		return candidate.landing.beatsOnKicks >= mostBeatsOnKicks * kNearlyAsMany
			&& candidate.landing.everyOtherBeat >= kEveryBeatAKick;
	};
	// The fastest tempo whose every beat is a kick: a slower one skips kicks, a faster one puts
	// beats between them.
	const Candidate* chosen = nullptr;
	const Candidate* kicksOwn = nullptr;
	for (const Candidate& candidate : candidates) {
		if (!everyBeatAKick(candidate))
			continue;
		if (!kicksOwn || candidate.fit.period < kicksOwn->fit.period)
			kicksOwn = &candidate;
		if (candidate.inRange && (!chosen || candidate.fit.period < chosen->fit.period))
			chosen = &candidate;
	}
	if (chosen)
		return answer(chosen->fit, std::nullopt);

	// The range leaves out every tempo of the kicks: of the faster ones in it that still put a
	// beat on every kick, the one with the fewest beats between them. A tempo that misses kicks
	// and lands between them would only look like a grid.
	if (kicksOwn) {
		const Candidate* faster = nullptr;
		const auto both = [](const Candidate& c) { return c.landing.onBeats * c.landing.kicksOnBeats; };
		for (const Candidate& candidate : candidates) {
			if (candidate.inRange && candidate.landing.kicksOnBeats >= mostKicksOnBeats * kNearlyAsMany
				&& (!faster || both(candidate) > both(*faster)))
				faster = &candidate;
		}
		return answer(faster ? std::optional<BeatFit>(faster->fit) : std::nullopt, kicksOwn->fit.period);
	}

	// Kicks in no steady pattern of beats leave the tempo to the tracker, and the phase to them;
	// when its tempo is out of range, the tempo in range whose beats land on the most kicks.
	for (const Candidate& candidate : candidates) {
		if (candidate.tracked && candidate.inRange)
			return answer(candidate.fit, std::nullopt);
	}
	const Candidate* most = nullptr;
	for (const Candidate& candidate : candidates) {
		if (candidate.inRange && (!most || candidate.landing.onBeats > most->landing.onBeats))
			most = &candidate;
	}
	const bool leftOut = tracked.period > 0.0 && !range.holds(tracked.period);
	return answer(most ? std::optional<BeatFit>(most->fit) : std::nullopt,
		leftOut ? std::optional<double>(tracked.period) : std::nullopt);
}

std::optional<BeatFit> octaveInRange(const BeatFit& tracked, const TempoRange& range)
{
	for (double octave : kOctaves) {
		if (range.holds(tracked.period / octave)) {
			BeatFit fit = tracked;
			fit.period = tracked.period / octave;
			return fit;
		}
	}
	return std::nullopt;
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
