#include "tools/audio/AudioBand.h"

#include <cmath>

namespace tools::audio {
namespace {

// Band edges in Hz: bass is the kick drum and bass line, treble the hi-hats and cymbals.
constexpr double kBassTop = 150.0;
constexpr double kMidBottom = 250.0;
constexpr double kMidTop = 2000.0;
constexpr double kTrebleBottom = 4000.0;
constexpr double kButterworthQ = 0.7071067811865476;
constexpr double kPi = 3.14159265358979323846;

struct BandRow {
	AudioBand band;
	const char* name;
};
constexpr BandRow kBands[] = {
	{ AudioBand::All, "all" },
	{ AudioBand::Bass, "bass" },
	{ AudioBand::Mid, "mid" },
	{ AudioBand::Treble, "treble" },
};

}  // namespace

std::optional<AudioBand> parseAudioBand(const std::string& text)
{
	for (const BandRow& row : kBands) {
		if (text == row.name)
			return row.band;
	}
	return std::nullopt;
}

const char* audioBandName(AudioBand band)
{
	for (const BandRow& row : kBands) {
		if (row.band == band)
			return row.name;
	}
	return "?";
}

double bandDelaySeconds(AudioBand band)
{
	// A Butterworth low-pass section delays what lies well below its corner by sqrt 2 / (2 pi
	// corner); a high-pass section delays what lies well above its corner hardly at all.
	const double lowPassDelay = 1.0 / (kButterworthQ * 2.0 * kPi);
	switch (band) {
	case AudioBand::Bass: return 2.0 * lowPassDelay / kBassTop;
	case AudioBand::Mid: return lowPassDelay / kMidTop;
	case AudioBand::All:
	case AudioBand::Treble: break;
	}
	return 0.0;
}

double BandFilter::Section::process(double x)
{
	// Transposed direct form II: well behaved in double at low cutoffs.
	const double y = b0 * x + z1;
	z1 = b1 * x - a1 * y + z2;
	z2 = b2 * x - a2 * y;
	return y;
}

BandFilter::Section BandFilter::lowPass(double cutoff, double sampleRate)
{
	const double w = 2.0 * kPi * cutoff / sampleRate;
	const double alpha = std::sin(w) / (2.0 * kButterworthQ);
	const double a0 = 1.0 + alpha;
	Section s;
	s.b0 = (1.0 - std::cos(w)) / 2.0 / a0;
	s.b1 = (1.0 - std::cos(w)) / a0;
	s.b2 = s.b0;
	s.a1 = -2.0 * std::cos(w) / a0;
	s.a2 = (1.0 - alpha) / a0;
	return s;
}

BandFilter::Section BandFilter::highPass(double cutoff, double sampleRate)
{
	const double w = 2.0 * kPi * cutoff / sampleRate;
	const double alpha = std::sin(w) / (2.0 * kButterworthQ);
	const double a0 = 1.0 + alpha;
	Section s;
	s.b0 = (1.0 + std::cos(w)) / 2.0 / a0;
	s.b1 = -(1.0 + std::cos(w)) / a0;
	s.b2 = s.b0;
	s.a1 = -2.0 * std::cos(w) / a0;
	s.a2 = (1.0 - alpha) / a0;
	return s;
}

BandFilter::BandFilter(AudioBand band, double sampleRate)
{
	switch (band) {
	case AudioBand::All:
		pass_ = true;
		return;
	case AudioBand::Bass:
		first_ = lowPass(kBassTop, sampleRate);
		second_ = lowPass(kBassTop, sampleRate);
		break;
	case AudioBand::Mid:
		first_ = highPass(kMidBottom, sampleRate);
		second_ = lowPass(kMidTop, sampleRate);
		break;
	case AudioBand::Treble:
		first_ = highPass(kTrebleBottom, sampleRate);
		second_ = highPass(kTrebleBottom, sampleRate);
		break;
	}
	pass_ = false;
}

float BandFilter::process(float sample)
{
	if (pass_)
		return sample;
	return static_cast<float>(second_.process(first_.process(static_cast<double>(sample))));
}

}  // namespace tools::audio
