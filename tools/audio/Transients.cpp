#include "tools/audio/Transients.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// Seconds of power compared either side of each moment: about one cycle of a kick's 100 Hz
// body, so the power does not ripple with the wave, and short enough that the rise of a kick
// stands out against a bass note held under it.
constexpr double kRiseWindow = 0.01;
// A strike at least doubles the band's power; a steady tone, whose power ripples a little from
// window to window with the wave, never does.
constexpr double kStrikeRatio = 2.0;
// Where "near the top" is among a track's transients.
constexpr double kFullStrikeRank = 0.9;

}  // namespace

std::vector<Transient> findTransients(const LoudnessMeter& meter, double delaySeconds)
{
	const double block = meter.blockSeconds();
	const std::size_t blocks = meter.blocks();
	const std::size_t window = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kRiseWindow / block)));
	if (blocks < window)
		return {};

	// The rise at each block boundary: the power of the window after it less the window before,
	// with silence before the track and after it, so a kick on its first sample is heard.
	std::vector<double> rise(blocks + 1, 0.0);
	for (std::size_t at = 0; at < blocks; ++at) {
		const double after = meter.powerOfBlocks(at, at + window);
		const double before = meter.powerOfBlocks(at > window ? at - window : 0, at);
		rise[at] = after >= before * kStrikeRatio ? (after - before) / static_cast<double>(window) : 0.0;
	}
	const double steepest = *std::max_element(rise.begin(), rise.end());
	if (!(steepest > 0.0))
		return {};

	// A transient is a rise that no steeper one within kTransientSpacing overshadows.
	const std::size_t spacing = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kTransientSpacing / block)));
	std::vector<Transient> found;
	for (std::size_t at = 0; at < blocks; ++at) {
		if (rise[at] < steepest * kFaintestTransient)
			continue;
		const std::size_t from = at > spacing ? at - spacing : 0;
		const std::size_t to = std::min(blocks, at + spacing);
		bool steepestNear = true;
		for (std::size_t other = from; other <= to && steepestNear; ++other)
			steepestNear = rise[other] < rise[at] || (rise[other] == rise[at] && other >= at);
		if (!steepestNear)
			continue;
		// Between blocks: the top of the parabola through the rise either side.
		const double before = at > 0 ? rise[at - 1] : 0.0;
		const double after = rise[at + 1];
		const double curve = before - 2.0 * rise[at] + after;
		const double shift = curve < 0.0 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0.0;
		found.push_back({ (static_cast<double>(at) + shift) * block - delaySeconds, rise[at] });
	}
	return found;
}

double fullStrike(const std::vector<Transient>& transients)
{
	if (transients.empty())
		return 0.0;
	std::vector<double> strengths;
	for (const Transient& transient : transients)
		strengths.push_back(transient.strength);
	const std::size_t rank = static_cast<std::size_t>(kFullStrikeRank * static_cast<double>(strengths.size() - 1));
	std::nth_element(strengths.begin(), strengths.begin() + static_cast<long>(rank), strengths.end());
	return strengths[rank];
}

}  // namespace tools::audio
