#pragma once
// The part of the spectrum whose loudness drives Audio Level, picked out by a streaming filter.

#include <optional>
#include <string>

namespace tools::audio {

enum class AudioBand { All, Bass, Mid, Treble };

// "all", "bass", "mid" or "treble"; none for anything else.
std::optional<AudioBand> parseAudioBand(const std::string& text);
const char* audioBandName(AudioBand band);

// Seconds by which the band's filter delays the low notes it passes: what the bass band hears
// of a kick drum, it hears 3 ms after the kick struck.
double bandDelaySeconds(AudioBand band);

// Two second-order sections in series: enough slope to keep a bass line out of the treble
// and hi-hats out of the bass, and cheap enough to run over every sample of a long track.
class BandFilter {
public:
	BandFilter(AudioBand band, double sampleRate);
	float process(float sample);

private:
	struct Section {
		double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
		double z1 = 0.0, z2 = 0.0;
		double process(double x);
	};
	static Section lowPass(double cutoff, double sampleRate);
	static Section highPass(double cutoff, double sampleRate);

	bool pass_ = true;  // "all" filters nothing
	Section first_;
	Section second_;
};

}  // namespace tools::audio
