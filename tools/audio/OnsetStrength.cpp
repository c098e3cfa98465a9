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

// aubio's FFT and its mel filterbank's weights; the spectrum's magnitudes are taken here, as the
// phase vocoder would also work out every bin's phase, which onsets do not need, and the bank's
// weights are applied only where they are not zero, as each band spans a few bins.
struct OnsetStrength::Aubio {
	unsigned hop = 0;
	aubio_fft_t* fft = nullptr;
	fvec_t* window = nullptr;
	fvec_t* in = nullptr;
	fvec_t* spectrum = nullptr;
	std::vector<float> recent;       // the latest kWindowSamples samples, oldest first
	std::vector<float> magnitudes;   // of the latest spectrum, bin by bin
	struct Band {
		std::size_t firstBin = 0;
		std::vector<float> weights;  // from firstBin on
	};
	std::array<Band, kMelBands> bank;
	unsigned filled = 0;
	std::array<float, kMelBands> lastLog{};
	std::array<OnsetBand, kMelBands> bands{};
	bool first = true;

	~Aubio()
	{
		if (fft)
			del_aubio_fft(fft);
		if (window)
			del_fvec(window);
		if (in)
			del_fvec(in);
		if (spectrum)
			del_fvec(spectrum);
	}
};

OnsetStrength::OnsetStrength(int sampleRate) : aubio_(new Aubio)
{
	Aubio& a = *aubio_;
	a.hop = static_cast<unsigned>(std::max(1, sampleRate / kOnsetFramesPerSecond));
	a.fft = new_aubio_fft(kWindowSamples);
	a.window = new_aubio_window(const_cast<char*>("hanningz"), kWindowSamples);
	a.in = new_fvec(kWindowSamples);
	a.spectrum = new_fvec(kWindowSamples);
	a.recent.assign(kWindowSamples, 0.0f);
	a.magnitudes.assign(kWindowSamples / 2 + 1, 0.0f);
	if (aubio_filterbank_t* bank = new_aubio_filterbank(kMelBands, kWindowSamples)) {
		aubio_filterbank_set_mel_coeffs(bank, static_cast<smpl_t>(sampleRate), kLowestHz, kHighestHz);
		const fmat_t* coeffs = aubio_filterbank_get_coeffs(bank);
		for (unsigned band = 0; band < kMelBands && band < coeffs->height; ++band) {
			std::size_t first = coeffs->length, last = 0;
			for (std::size_t bin = 0; bin < coeffs->length; ++bin) {
				if (coeffs->data[band][bin] != 0.0f) {
					first = std::min(first, bin);
					last = bin;
				}
			}
			if (first <= last) {
				a.bank[band].firstBin = first;
				a.bank[band].weights.assign(coeffs->data[band] + first, coeffs->data[band] + last + 1);
			}
		}
		del_aubio_filterbank(bank);
	}
	for (unsigned band = 0; band < kMelBands; ++band)
		a.bands[band] = bandOf(band);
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
	if (!a.fft || !a.window || !a.in || !a.spectrum)
		return;
	const double fullScale = kWindowSamples / 4.0;  // a full-scale sine's peak in the spectrum
	const std::size_t bins = a.magnitudes.size();
	for (std::size_t i = 0; i < count; ++i) {
		a.recent[kWindowSamples - a.hop + a.filled++] = samples[i];
		if (a.filled < a.hop)
			continue;
		a.filled = 0;
		for (unsigned n = 0; n < kWindowSamples; ++n)
			a.in->data[n] = a.recent[n] * a.window->data[n];
		std::copy(a.recent.begin() + a.hop, a.recent.end(), a.recent.begin());
		aubio_fft_do_complex(a.fft, a.in, a.spectrum);
		// Real parts from the start, imaginary ones from the end, as aubio packs them.
		const smpl_t* packed = a.spectrum->data;
		a.magnitudes[0] = std::abs(packed[0]);
		for (std::size_t bin = 1; bin + 1 < bins; ++bin)
			a.magnitudes[bin] = std::sqrt(packed[bin] * packed[bin] + packed[kWindowSamples - bin] * packed[kWindowSamples - bin]);
		a.magnitudes[bins - 1] = std::abs(packed[bins - 1]);

		OnsetFrame frame;
		std::array<double, kTimbreBands> broad{};
		for (unsigned band = 0; band < kMelBands; ++band) {
			const Aubio::Band& weights = a.bank[band];
			double sum = 0.0;
			for (std::size_t w = 0; w < weights.weights.size(); ++w)
				sum += weights.weights[w] * a.magnitudes[weights.firstBin + w];
			const double energy = std::max(0.0, sum) / fullScale;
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
		if (keep_)
			frames_.push_back(frame);
		if (afterFrame)
			afterFrame(frame);
	}
}

}  // namespace tools::audio
