#include "tools/audio/BeatPath.h"

#include "tools/audio/OnsetStrength.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {

std::vector<long> beatPath(const std::vector<float>& novelty, const TempoCurve& curve, double tightness)
{
	const long frames = static_cast<long>(novelty.size());
	if (frames == 0)
		return {};
	std::vector<double> score(novelty.size());
	std::vector<long> previous(novelty.size(), -1);
	// A long track takes millions of steps: the logarithms of their lengths are looked up.
	std::vector<double> logOf(1, 0.0);
	for (long t = 0; t < frames; ++t) {
		const double period = 60.0 * kOnsetFramesPerSecond / curve.bpmAt(OnsetStrength::secondsOf(static_cast<double>(t)));
		const double logPeriod = std::log(period);
		const long shortest = std::max(1L, std::lround(period / 2.0));
		const long longest = std::lround(period * 2.0);
		while (static_cast<long>(logOf.size()) <= longest)
			logOf.push_back(std::log(static_cast<double>(logOf.size())));
		double best = 0.0;
		long from = -1;
		// A path may start anywhere within its first beat; later beats step from one before.
		for (long step = shortest; step <= longest && t - step >= 0; ++step) {
			const double bend = logOf[static_cast<std::size_t>(step)] - logPeriod;
			const double candidate = score[static_cast<std::size_t>(t - step)] - tightness * bend * bend;
			if (from < 0 || candidate > best) {
				best = candidate;
				from = t - step;
			}
		}
		if (t < longest && (from < 0 || best < 0.0)) {
			best = 0.0;
			from = -1;
		}
		score[static_cast<std::size_t>(t)] = novelty[static_cast<std::size_t>(t)] + best;
		previous[static_cast<std::size_t>(t)] = from;
	}
	// The path ends on the best beat of the last beat's length, and runs back from there.
	const double lastPeriod = 60.0 * kOnsetFramesPerSecond / curve.bpmAt(OnsetStrength::secondsOf(static_cast<double>(frames - 1)));
	long last = frames - 1;
	for (long t = std::max(0L, frames - 1 - std::lround(lastPeriod)); t < frames; ++t) {
		if (score[static_cast<std::size_t>(t)] > score[static_cast<std::size_t>(last)])
			last = t;
	}
	std::vector<long> beats;
	for (long t = last; t >= 0; t = previous[static_cast<std::size_t>(t)])
		beats.push_back(t);
	std::reverse(beats.begin(), beats.end());
	return beats;
}

}  // namespace tools::audio
