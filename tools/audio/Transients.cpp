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

TransientFinder::TransientFinder(double blockSeconds)
	: blockSeconds_(blockSeconds),
	  window_(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kRiseWindow / blockSeconds)))),
	  spacing_(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kTransientSpacing / blockSeconds)))),
	  powers_(4 * window_ + 4, 0.0), rises_(2 * spacing_ + 2 * window_ + 8, 0.0)
{
}

double TransientFinder::powerOf(std::size_t first, std::size_t end) const
{
	end = std::min(end, blocks_);
	double sum = 0.0;
	for (std::size_t at = first; at < end; ++at)
		sum += powers_[at % powers_.size()];
	return sum;
}

void TransientFinder::addBlock(double meanSquare)
{
	powers_[blocks_ % powers_.size()] = meanSquare;
	++blocks_;
	// The rise at a block boundary needs the window after it whole.
	while (risesKnown_ + window_ <= blocks_)
		addRise(false);
	decide(false);
}

// The rise at the next boundary: the power of the window after it less the window before, with
// silence before the track and after it, so a kick on its first sample is heard.
void TransientFinder::addRise(bool ended)
{
	const std::size_t at = risesKnown_++;
	double rise = 0.0;
	if (!(ended && at >= blocks_)) {
		const double after = powerOf(at, at + window_);
		const double before = powerOf(at > window_ ? at - window_ : 0, at);
		rise = after >= before * kStrikeRatio ? (after - before) / static_cast<double>(window_) : 0.0;
	}
	riseAt(at) = rise;
	steepest_ = std::max(steepest_, rise);
}

// A transient is a rise that no steeper one within the spacing overshadows; judged once the
// rises after it are known.
void TransientFinder::decide(bool ended)
{
	for (; decided_ < (ended ? blocks_ : 0) || (!ended && decided_ + spacing_ + 2 <= risesKnown_); ++decided_) {
		const std::size_t at = decided_;
		const double rise = riseAt(at);
		if (!(rise > 0.0))
			continue;
		const std::size_t from = at > spacing_ ? at - spacing_ : 0;
		const std::size_t to = ended ? std::min(blocks_, at + spacing_) : at + spacing_;
		bool steepestNear = true;
		for (std::size_t other = from; other <= to && steepestNear; ++other)
			steepestNear = riseAt(other) < rise || (riseAt(other) == rise && other >= at);
		if (!steepestNear)
			continue;
		// Between blocks: the top of the parabola through the rise either side.
		const double before = at > 0 ? riseAt(at - 1) : 0.0;
		const double after = riseAt(at + 1);
		const double curve = before - 2.0 * rise + after;
		const double shift = curve < 0.0 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0.0;
		candidates_.push_back({ (static_cast<double>(at) + shift) * blockSeconds_, rise });
	}
}

std::vector<Transient> TransientFinder::transients(double delaySeconds) const
{
	if (blocks_ < window_)
		return {};
	// The track ends here: the last rises see silence after it.
	TransientFinder ended = *this;
	while (ended.risesKnown_ <= ended.blocks_ + 1)
		ended.addRise(true);
	ended.decide(true);
	if (!(ended.steepest_ > 0.0))
		return {};
	std::vector<Transient> found;
	for (const Transient& candidate : ended.candidates_) {
		if (candidate.strength >= ended.steepest_ * kFaintestTransient)
			found.push_back({ candidate.seconds - delaySeconds, candidate.strength });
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
