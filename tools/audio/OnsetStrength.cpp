#include "tools/audio/OnsetStrength.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// 46 ms spectra at 44.1 kHz: fine enough in frequency to tell a kick's body from a bass note's.
constexpr unsigned kWindowSamples = 2048;
constexpr unsigned kMelBands = 40;
constexpr double kLowestHz = 27.5;
constexpr double kHighestHz = 16000.0;
// Hz: where the low bands (kick, bass) end and the high ones (hats, cymbals) begin.
constexpr double kLowTop = 200.0;
constexpr double kHighBottom = 2500.0;
// How hard the log squeezes the spectrum: quiet onsets count nearly as much as loud ones, as a
// listener hears them.
constexpr double kCompression = 1000.0;
// Frames from an onset to the frame its rise peaks in, less the frame's own index.
constexpr double kOnsetLagFrames = 0.7;

// A mel band's centre on the scale aubio lays its bands out by: linear to 1 kHz, then logarithmic.
double melOf(double hz)
{
	return hz < 1000.0 ? hz / (200.0 / 3.0) : 15.0 + 27.0 * std::log(hz / 1000.0) / std::log(6.4);
}

double hzOf(double mel)
{
	return mel < 15.0 ? mel * (200.0 / 3.0) : 1000.0 * std::exp((mel - 15.0) * std::log(6.4) / 27.0);
}

OnsetBand bandOf(unsigned melBand)
{
	const double low = melOf(kLowestHz);
	const double step = (melOf(kHighestHz) - low) / (kMelBands + 1);
	const double centre = hzOf(low + step * (melBand + 1));
	return centre < kLowTop ? OnsetBand::Low : centre < kHighBottom ? OnsetBand::Mid : OnsetBand::High;
}

}  // namespace

struct OnsetStrength::Aubio {
	unsigned hop = 0;
	aubio_pvoc_t* pvoc = nullptr;
	aubio_filterbank_t* bank = nullptr;
	fvec_t* in = nullptr;
	cvec_t* spectrum = nullptr;
	fvec_t* energies = nullptr;
	unsigned filled = 0;
	std::array<float, kMelBands> lastLog{};
	std::array<OnsetBand, kMelBands> bands{};
	bool first = true;

	~Aubio()
	{
		if (pvoc)
			del_aubio_pvoc(pvoc);
		if (bank)
			del_aubio_filterbank(bank);
		if (in)
			del_fvec(in);
		if (spectrum)
			del_cvec(spectrum);
		if (energies)
			del_fvec(energies);
	}
};

OnsetStrength::OnsetStrength(int sampleRate) : aubio_(new Aubio)
{
	aubio_->hop = static_cast<unsigned>(std::max(1, sampleRate / kOnsetFramesPerSecond));
	aubio_->pvoc = new_aubio_pvoc(kWindowSamples, aubio_->hop);
	aubio_->bank = new_aubio_filterbank(kMelBands, kWindowSamples);
	if (aubio_->bank)
		aubio_filterbank_set_mel_coeffs(aubio_->bank, static_cast<smpl_t>(sampleRate), kLowestHz, kHighestHz);
	aubio_->in = new_fvec(aubio_->hop);
	aubio_->spectrum = new_cvec(kWindowSamples);
	aubio_->energies = new_fvec(kMelBands);
	for (unsigned band = 0; band < kMelBands; ++band)
		aubio_->bands[band] = bandOf(band);
}

OnsetStrength::~OnsetStrength() = default;

double OnsetStrength::secondsOf(double index)
{
	// A frame ends a hop after the one before; the rise of an onset peaks about a hop and a
	// fifth after the onset, as measured on drums placed to the sample.
	return (index - kOnsetLagFrames) / kOnsetFramesPerSecond;
}

long OnsetStrength::frameAt(double seconds)
{
	return std::lround(seconds * kOnsetFramesPerSecond + kOnsetLagFrames);
}

void OnsetStrength::feed(const float* samples, std::size_t count, const AfterFrame& afterFrame)
{
	Aubio& a = *aubio_;
	if (!a.pvoc || !a.bank || !a.in || !a.spectrum || !a.energies)
		return;
	const double fullScale = kWindowSamples / 4.0;  // a full-scale sine's peak in the spectrum
	for (std::size_t i = 0; i < count; ++i) {
		a.in->data[a.filled++] = samples[i];
		if (a.filled < a.hop)
			continue;
		a.filled = 0;
		aubio_pvoc_do(a.pvoc, a.in, a.spectrum);
		aubio_filterbank_do(a.bank, a.spectrum, a.energies);

		OnsetFrame frame;
		std::array<double, kTimbreBands> broad{};
		for (unsigned band = 0; band < kMelBands; ++band) {
			const double energy = std::max(0.0, static_cast<double>(a.energies->data[band])) / fullScale;
			const float logEnergy = static_cast<float>(std::log1p(kCompression * energy));
			if (!a.first)
				frame.flux[static_cast<std::size_t>(a.bands[band])] += std::max(0.0f, logEnergy - a.lastLog[band]);
			a.lastLog[band] = logEnergy;
			broad[band * kTimbreBands / kMelBands] += energy;
		}
		for (std::size_t band = 0; band < kTimbreBands; ++band) {
			const double decibels = 10.0 * std::log10(std::max(broad[band] * broad[band], 1e-12));
			frame.timbre[band] = static_cast<std::uint8_t>(std::clamp(2.0 * (decibels + 100.0), 0.0, 255.0));
		}
		a.first = false;
		++frameCount_;
		if (keep_)
			frames_.push_back(frame);
		if (afterFrame)
			afterFrame(frame);
	}
}

}  // namespace tools::audio
