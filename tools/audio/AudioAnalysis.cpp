#include "tools/audio/AudioAnalysis.h"

#include <algorithm>

namespace tools::audio {
namespace {

// Where a beat's accent is heard: the attack of a kick drum, from just before the grid's beat
// (a tracker reports a little late or early) to its body.
constexpr double kAccentBefore = 0.02;
constexpr double kAccentAfter = 0.08;

// The tracker's confidence over the beats it reported from `from` to `to` once it settled on a
// tempo: the middle value, so neither the seconds it took to settle nor a passing stumble decide
// it.
double settledConfidence(const std::vector<double>& beats, const std::vector<double>& confidences, double from,
	double to)
{
	std::vector<double> settled;
	for (std::size_t i = 0; i < confidences.size() && i < beats.size(); ++i) {
		if (confidences[i] > 0.0 && beats[i] >= from && beats[i] <= to)
			settled.push_back(confidences[i]);
	}
	if (settled.empty())
		return 0.0;
	const std::size_t middle = settled.size() / 2;
	std::nth_element(settled.begin(), settled.begin() + static_cast<long>(middle), settled.end());
	return settled[middle];
}

}  // namespace

AudioAnalyser::AudioAnalyser(AudioBand band, int sampleRate, const TempoRange& tempos,
	const std::vector<AudioBand>& alsoBands)
	: sampleRate_(sampleRate), tempos_(tempos), band_(band), cleaner_(sampleRate),
	  bass_(AudioBand::Bass, sampleRate, MeterKeeps{ true, true }),
	  treble_(AudioBand::Treble, sampleRate, MeterKeeps{ false, true }), tracker_(sampleRate)
{
	std::vector<AudioBand> bands = { band };
	bands.insert(bands.end(), alsoBands.begin(), alsoBands.end());
	for (const AudioBand other : bands) {
		if (!meterOf(other))
			others_.push_back({ other, LoudnessMeter(other, sampleRate) });
	}
}

const LoudnessMeter* AudioAnalyser::meterOf(AudioBand band) const
{
	if (band == AudioBand::Bass)
		return &bass_;
	if (band == AudioBand::Treble)
		return &treble_;
	for (const BandMeter& other : others_) {
		if (other.band == band)
			return &other.meter;
	}
	return nullptr;
}

LoudnessEnvelope AudioAnalyser::takeEnvelope(AudioBand band)
{
	if (band == AudioBand::Bass)
		return bass_.takeEnvelope();
	if (band == AudioBand::Treble)
		return treble_.takeEnvelope();
	for (BandMeter& other : others_) {
		if (other.band == band)
			return other.meter.takeEnvelope();
	}
	return {};
}

const LoudnessMeter& AudioAnalyser::levelMeter() const
{
	return *meterOf(band_);
}

void AudioAnalyser::feed(const float* raw, std::size_t count)
{
	const float* samples = cleaner_.clean(raw, count);
	samples_ += count;
	for (BandMeter& other : others_)
		other.meter.feed(samples, count);
	bass_.feed(samples, count);
	treble_.feed(samples, count);
	tracker_.feed(samples, count);
	for (const SampleListener& listener : listeners_)
		listener(samples, count);
}

AudioAnalysis AudioAnalyser::finish() const
{
	AudioAnalysis analysis;
	analysis.seconds = static_cast<double>(samples_) / sampleRate_;
	analysis.nonFiniteSamples = cleaner_.nonFinite();
	analysis.level = levelMeter().envelope();
	analysis.beats = tracker_.beats();
	analysis.onsets = tracker_.onsets();
	analysis.confidence = settledConfidence(analysis.beats, tracker_.confidences(), 0.0, analysis.seconds);
	analysis.strikes.kicks = bass_.transients(bandDelaySeconds(AudioBand::Bass));
	analysis.strikes.backbeats = treble_.transients(bandDelaySeconds(AudioBand::Treble));
	analysis.tempos = tempos_;
	const std::optional<BeatFit> tracked = fitBeats(analysis.beats);
	if (!tracked)
		return analysis;
	// The tracker finds the beat; the onsets on its grid say exactly how long it is.
	const BeatFit drawn = fitOnsets(*tracked, analysis.onsets);
	// The kicks say which tempo of the ones the tracker may have meant, and where its beats fall.
	const KickFit onKicks = fitKicks(drawn, analysis.strikes.kicks, tempos_);
	if (onKicks.periodLeftOut)
		analysis.bpmLeftOut = 60.0 / *onKicks.periodLeftOut;
	if (onKicks.fit) {
		analysis.grid = placeBars(*onKicks.fit, analysis.strikes);
		// What the tracker made of an intro without drums, following a voice at a tempo of its
		// own, says nothing of the grid the kicks place.
		if (const double onTheKicks = settledConfidence(analysis.beats, tracker_.confidences(), onKicks.kicksFrom,
				onKicks.kicksTo);
			onTheKicks > 0.0)
			analysis.confidence = onTheKicks;
		return analysis;
	}
	// Kicks whose tempo the range leaves out give no grid rather than the tracker's at another.
	if (onKicks.periodLeftOut)
		return analysis;
	// No kicks to go by: the tracker's tempo, held to the range, and the bar starts on the beat
	// with the most bass.
	const std::optional<BeatFit> ranged = octaveInRange(drawn, tempos_);
	if (!ranged) {
		analysis.bpmLeftOut = 60.0 / drawn.period;
		return analysis;
	}
	const LoudnessMeter& bass = bass_;
	analysis.grid = placeDownbeats(
		*ranged, [&bass](double at) { return bass.rmsBetween(at - kAccentBefore, at + kAccentAfter); }, analysis.seconds);
	return analysis;
}

}  // namespace tools::audio
