#include "tools/audio/AudioAnalysis.h"

namespace tools::audio {

AudioAnalyser::AudioAnalyser(AudioBand band, int sampleRate, const BeatOptions& beats,
	const std::vector<AudioBand>& alsoBands)
	: sampleRate_(sampleRate), beats_(beats), band_(band), cleaner_(sampleRate),
	  bass_(AudioBand::Bass, sampleRate, MeterKeeps{ true, true }), onsets_(sampleRate)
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
	onsets_.feed(samples, count);
	for (const SampleListener& listener : listeners_)
		listener(samples, count);
}

AudioAnalysis AudioAnalyser::finish()
{
	AudioAnalysis analysis;
	analysis.seconds = static_cast<double>(samples_) / sampleRate_;
	analysis.nonFiniteSamples = cleaner_.nonFinite();
	analysis.level = levelMeter().envelope();
	analysis.onsets = onsets_.takeFrames();
	analysis.kicks = bass_.transients(bandDelaySeconds(AudioBand::Bass));
	analysis.beatOptions = beats_;
	analysis.song = trackSongBeats(analysis.onsets, analysis.kicks, beats_);
	return analysis;
}

}  // namespace tools::audio
