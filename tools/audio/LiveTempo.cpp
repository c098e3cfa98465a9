#include "tools/audio/LiveTempo.h"

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// A gap between beats keeps to the tempo when it is within this many beats of a whole number (a
// beat the tracker let pass makes a gap of two).
constexpr double kGapTolerance = 0.12;
// Beats spanned before their spacing is trusted over the tracker's tempo.
constexpr double kFewestSpannedBeats = 4.0;

}  // namespace

LiveTempo::LiveTempo(int sampleRate) : cleaner_(sampleRate), tracker_(sampleRate), sampleRate_(sampleRate)
{
}

double LiveTempo::heardSeconds() const
{
	return static_cast<double>(samplesHeard_) / sampleRate_;
}

void LiveTempo::feed(const float* samples, std::size_t count)
{
	samplesHeard_ += static_cast<long>(count);
	tracker_.feed(cleaner_.clean(samples, count), count, [this](bool beat) {
		const double trackerBpm = tracker_.bpm();
		confidence_ = tracker_.confidence();
		if (beat && trackerBpm > 0.0) {
			lastBeat_ = tracker_.lastBeat();
			recent_[static_cast<std::size_t>(beats_) % kBeatsKept] = lastBeat_;
			++beats_;
		}
		// aubio names a tempo even for silence; without a beat heard it is none.
		bpm_ = trackerBpm > 0.0 && beats_ > 0 ? tempoFromBeats(trackerBpm) : 0.0;
	});
}

double LiveTempo::tempoFromBeats(double trackerBpm) const
{
	const double period = 60.0 / trackerBpm;
	const long kept = std::min<long>(beats_, static_cast<long>(kBeatsKept));
	double seconds = 0.0;
	double spanned = 0.0;
	// Every recent gap that keeps to the tempo; the others (a beat placed off, a change of tempo
	// not yet through the ring) are left out.
	for (long i = 1; i < kept; ++i) {
		const double later = recent_[static_cast<std::size_t>(beats_ - i) % kBeatsKept];
		const double earlier = recent_[static_cast<std::size_t>(beats_ - i - 1) % kBeatsKept];
		const double beats = (later - earlier) / period;
		const double whole = std::round(beats);
		if (whole < 1.0 || std::fabs(beats - whole) > kGapTolerance)
			continue;
		seconds += later - earlier;
		spanned += whole;
	}
	return spanned >= kFewestSpannedBeats ? 60.0 * spanned / seconds : trackerBpm;
}

std::optional<BeatCue> LiveTempo::beatAt(double seconds) const
{
	if (beats_ == 0 || bpm_ <= 0.0)
		return std::nullopt;
	// The first beat heard starts a bar; the beat count is the only bar line a live input has.
	const double beats = static_cast<double>(beats_ - 1) + std::max(0.0, seconds - lastBeat_) * bpm_ / 60.0;
	const double bars = beats / kBeatsPerBar;
	return BeatCue{ static_cast<float>(bpm_), static_cast<float>(bars - std::floor(bars)) };
}

}  // namespace tools::audio
