#include "tools/audio/BeatGrid.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// Below a whole number by less than this, a phase reads as the whole number: rounding must not
// put a wrap a frame late.
constexpr double kWholeSlack = 1e-9;

double fractionOf(double value)
{
	const double fraction = value - std::floor(value + kWholeSlack);
	return std::clamp(fraction, 0.0, std::nextafter(1.0, 0.0));
}

}  // namespace

BeatGrid::BeatGrid(std::vector<double> beats, int firstInBar, int beatsPerBar)
	: beats_(std::move(beats)), beatsPerBar_(std::max(1, beatsPerBar))
{
	if (beats_.size() < 2)
		beats_ = { beats_.empty() ? 0.0 : beats_.front(), (beats_.empty() ? 0.0 : beats_.front()) + 0.5 };
	firstNumber_ = static_cast<long>(((firstInBar % beatsPerBar_) + beatsPerBar_) % beatsPerBar_);
}

BeatGrid BeatGrid::steady(double period, double downbeat, int beatsPerBar)
{
	return BeatGrid({ downbeat, downbeat + period }, 0, beatsPerBar);
}

double BeatGrid::beatAt(double seconds) const
{
	const double first = static_cast<double>(firstNumber_);
	if (seconds <= beats_.front())
		return first + (seconds - beats_.front()) / (beats_[1] - beats_[0]);
	const std::size_t last = beats_.size() - 1;
	if (seconds >= beats_[last])
		return first + static_cast<double>(last) + (seconds - beats_[last]) / (beats_[last] - beats_[last - 1]);
	const std::size_t after = static_cast<std::size_t>(std::upper_bound(beats_.begin(), beats_.end(), seconds) - beats_.begin());
	const double from = beats_[after - 1];
	return first + static_cast<double>(after - 1) + (seconds - from) / (beats_[after] - from);
}

double BeatGrid::secondsAt(double beat) const
{
	const double index = beat - static_cast<double>(firstNumber_);
	const std::size_t last = beats_.size() - 1;
	if (index <= 0.0)
		return beats_.front() + index * (beats_[1] - beats_[0]);
	if (index >= static_cast<double>(last))
		return beats_[last] + (index - static_cast<double>(last)) * (beats_[last] - beats_[last - 1]);
	const std::size_t whole = static_cast<std::size_t>(index);
	return beats_[whole] + (index - static_cast<double>(whole)) * (beats_[whole + 1] - beats_[whole]);
}

double BeatGrid::bpmAt(double seconds) const
{
	const double beat = std::floor(beatAt(seconds) + kWholeSlack);
	return 60.0 / (secondsAt(beat + 1.0) - secondsAt(beat));
}

double BeatGrid::beatPhaseAt(double seconds) const
{
	return fractionOf(beatAt(seconds));
}

double BeatGrid::barPhaseAt(double seconds) const
{
	return fractionOf(beatAt(seconds) / beatsPerBar_);
}

double BeatGrid::hostPhaseAt(double seconds) const
{
	return fractionOf(beatAt(seconds) / kBeatsPerBar);
}

BeatCue BeatGrid::cueAt(double seconds) const
{
	return { static_cast<float>(bpmAt(seconds)), static_cast<float>(hostPhaseAt(seconds)) };
}

std::vector<GridBeat> BeatGrid::beatsBetween(double from, double to) const
{
	std::vector<GridBeat> beats;
	for (double beat = std::ceil(beatAt(from) - kWholeSlack);; beat += 1.0) {
		const double at = secondsAt(beat);
		if (at > to)
			break;
		const long number = std::lround(beat);
		beats.push_back({ at, ((number % beatsPerBar_) + beatsPerBar_) % beatsPerBar_ == 0 });
	}
	return beats;
}

double BeatGrid::typicalBpm() const
{
	// Over spans of a few beats, so that beats placed alternately early and late do not decide it.
	const std::size_t span = std::min<std::size_t>(4, beats_.size() - 1);
	std::vector<double> periods;
	for (std::size_t i = span; i < beats_.size(); ++i)
		periods.push_back((beats_[i] - beats_[i - span]) / static_cast<double>(span));
	const std::size_t middle = periods.size() / 2;
	std::nth_element(periods.begin(), periods.begin() + static_cast<long>(middle), periods.end());
	return 60.0 / periods[middle];
}

BeatGrid BeatGrid::shiftedBy(double seconds) const
{
	BeatGrid shifted = *this;
	for (double& beat : shifted.beats_)
		beat += seconds;
	return shifted;
}

BeatGrid BeatGrid::withDownbeatAt(double seconds) const
{
	const double nearest = std::round(beatAt(seconds));
	BeatGrid moved = shiftedBy(seconds - secondsAt(nearest));
	// Renumber so the nearest beat's count is a multiple of the bar.
	const long number = std::lround(nearest);
	const long inBar = ((number % beatsPerBar_) + beatsPerBar_) % beatsPerBar_;
	moved.firstNumber_ -= inBar;
	return moved;
}

}  // namespace tools::audio
