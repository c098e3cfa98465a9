#include "tools/audio/AudioAnalysis.h"

#include "tools/audio/AudioDecode.h"

namespace tools::audio {
namespace {

// Where a beat's accent is heard: the attack of a kick drum, from just before the grid's beat
// (a tracker reports a little late or early) to its body.
constexpr double kAccentBefore = 0.02;
constexpr double kAccentAfter = 0.08;

}  // namespace

AudioAnalyser::AudioAnalyser(AudioBand band, int sampleRate)
	: sampleRate_(sampleRate), level_(band, sampleRate), bass_(AudioBand::Bass, sampleRate), tracker_(sampleRate)
{
}

void AudioAnalyser::feed(const float* samples, std::size_t count)
{
	samples_ += count;
	level_.feed(samples, count);
	bass_.feed(samples, count);
	tracker_.feed(samples, count);
}

AudioAnalysis AudioAnalyser::finish() const
{
	AudioAnalysis analysis;
	analysis.seconds = static_cast<double>(samples_) / sampleRate_;
	analysis.level = level_.envelope();
	analysis.beats = tracker_.beats();
	if (const std::optional<BeatFit> tracked = fitBeats(analysis.beats)) {
		// The tracker finds the beat; the onsets on its grid say exactly where it falls.
		const BeatFit fit = fitOnsets(*tracked, tracker_.onsets());
		const LoudnessMeter& bass = bass_;
		analysis.grid = placeDownbeats(
			fit, [&bass](double at) { return bass.rmsBetween(at - kAccentBefore, at + kAccentAfter); },
			analysis.seconds);
	}
	return analysis;
}

std::optional<AudioAnalysis> analyseAudioFile(const std::string& path, AudioBand band, std::string* error)
{
	AudioAnalyser analyser(band, kAnalysisSampleRate);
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
