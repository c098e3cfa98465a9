#include "tools/audio/AudioAnalysis.h"

#include "tools/audio/AudioDecode.h"

#include <algorithm>

namespace tools::audio {
namespace {

// Where a beat's accent is heard: the attack of a kick drum, from just before the grid's beat
// (a tracker reports a little late or early) to its body.
constexpr double kAccentBefore = 0.02;
constexpr double kAccentAfter = 0.08;

// The tracker's confidence over the beats it reported once it settled on a tempo: the middle
// value, so neither the seconds it took to settle nor a passing stumble decide it.
double settledConfidence(const std::vector<double>& confidences)
{
	std::vector<double> settled;
	for (double confidence : confidences) {
		if (confidence > 0.0)
			settled.push_back(confidence);
	}
	if (settled.empty())
		return 0.0;
	const std::size_t middle = settled.size() / 2;
	std::nth_element(settled.begin(), settled.begin() + static_cast<long>(middle), settled.end());
	return settled[middle];
}

}  // namespace

AudioAnalyser::AudioAnalyser(AudioBand band, int sampleRate, const TempoRange& tempos)
	: sampleRate_(sampleRate), tempos_(tempos), level_(band, sampleRate), bass_(AudioBand::Bass, sampleRate),
	  treble_(AudioBand::Treble, sampleRate), tracker_(sampleRate)
{
}

void AudioAnalyser::feed(const float* samples, std::size_t count)
{
	samples_ += count;
	level_.feed(samples, count);
	bass_.feed(samples, count);
	treble_.feed(samples, count);
	tracker_.feed(samples, count);
}

AudioAnalysis AudioAnalyser::finish() const
{
	AudioAnalysis analysis;
	analysis.seconds = static_cast<double>(samples_) / sampleRate_;
	analysis.level = level_.envelope();
	analysis.beats = tracker_.beats();
	analysis.confidence = settledConfidence(tracker_.confidences());
	analysis.strikes.kicks = findTransients(bass_, bandDelaySeconds(AudioBand::Bass));
	analysis.strikes.backbeats = findTransients(treble_, bandDelaySeconds(AudioBand::Treble));
	const std::optional<BeatFit> tracked = fitBeats(analysis.beats);
	if (!tracked)
		return analysis;
	// The tracker finds the beat; the onsets on its grid say exactly how long it is.
	const BeatFit drawn = fitOnsets(*tracked, tracker_.onsets());
	// The kicks say which tempo of the ones the tracker may have meant, and where its beats fall.
	if (const std::optional<BeatFit> onKicks = fitKicks(drawn, analysis.strikes.kicks, tempos_)) {
		analysis.grid = placeBars(*onKicks, analysis.strikes);
		return analysis;
	}
	// No kicks to go by: the bar starts on the beat with the most bass.
	const LoudnessMeter& bass = bass_;
	analysis.grid = placeDownbeats(
		drawn, [&bass](double at) { return bass.rmsBetween(at - kAccentBefore, at + kAccentAfter); }, analysis.seconds);
	return analysis;
}

std::optional<AudioAnalysis> analyseAudioFile(const std::string& path, AudioBand band, const TempoRange& tempos,
	std::string* error)
{
	AudioAnalyser analyser(band, kAnalysisSampleRate, tempos);
	if (!decodeAudio(path, [&analyser](const float* samples, std::size_t count) { analyser.feed(samples, count); },
			error))
		return std::nullopt;
	AudioAnalysis analysis = analyser.finish();
	if (analysis.seconds <= 0.0) {
		*error = "audio file " + path + " holds no sound";
		return std::nullopt;
	}
	return analysis;
}

}  // namespace tools::audio
