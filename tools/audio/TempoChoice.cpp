#include "tools/audio/TempoChoice.h"

#include "tools/audio/OnsetStrength.h"
#include "tools/base/TempoLimits.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

namespace tools::audio {
namespace {

// Seconds of onsets a window of the tempogram hears, and how far apart windows start: long
// enough for a slow tempo's beats to repeat a few times, short enough to follow a tempo change.
constexpr std::size_t kWindowFrames = 8 * kOnsetFramesPerSecond;
constexpr std::size_t kWindowHop = kOnsetFramesPerSecond;
// Twice a window, so the autocorrelation through the FFT never wraps round.
constexpr unsigned kFftSize = 2048;
// The tempogram's tempi: every half per cent from the slowest tempo the tool takes to the fastest.
constexpr double kStep = 1.005;
// A listener taps near this tempo; an octave away is much less likely.
constexpr double kPriorCentreBpm = 120.0;
constexpr double kPriorOctaves = 1.0;
// How far a level may sit from the exact multiple, as the tempogram's peaks are not exact.
constexpr double kLevelSlack = 0.04;
// The levels a listener may tap for the same music, as multiples of one of them.
constexpr double kLevels[] = { 0.5, 2.0 / 3.0, 1.0, 1.5, 2.0 };
// Further multiples a range may ask for when it holds none of those.
constexpr double kRangeLevels[] = { 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0, 1.5, 2.0, 3.0, 4.0 };
// Music that repeats at twice a level's tempo nearly as strongly as at the level itself beats
// at the faster: a listener taps the kicks of a house track, not every other one.
constexpr double kFasterLevelKept = 0.85;
constexpr double kFasterKicksKept = 0.6;
// A straight level is taken over a triplet one that repeats at most this much more strongly.
constexpr double kStraightLevelKept = 0.7;
// A window keeps a level when its salience there is at least this share of its best level's.
constexpr double kKeptLevel = 0.5;
// How far the curve may leave the chosen level from window to window.
constexpr double kCurveSlack = 0.06;
// Windows repeating this much less than the track's typical window say nothing of the tempo.
constexpr double kQuietWindow = 0.25;
constexpr std::size_t kCurveMedian = 5;

struct Tempogram {
	std::vector<double> bpms;                    // rising, kStep apart
	// Per window, per tempo; floats, as a track of hours has tens of thousands of windows.
	std::vector<std::vector<float>> salience;
	std::vector<double> summed;                  // per lag: the autocorrelation over all windows
	double firstCentre = 0.0;                    // seconds: the first window's middle
};

double lagOf(double bpm)
{
	return 60.0 * kOnsetFramesPerSecond / bpm;
}

double at(const std::vector<double>& acf, double lag)
{
	if (lag < 0.0 || lag >= static_cast<double>(acf.size() - 1))
		return 0.0;
	const std::size_t whole = static_cast<std::size_t>(lag);
	const double part = lag - static_cast<double>(whole);
	return acf[whole] * (1.0 - part) + acf[whole + 1] * part;
}

// The autocorrelation of one window, each lag over the pairs it has, as a share of lag 0's.
std::vector<double> autocorrelation(aubio_fft_t* fft, fvec_t* in, cvec_t* spectrum, fvec_t* out,
	const float* novelty, std::size_t count)
{
	double mean = 0.0;
	for (std::size_t i = 0; i < count; ++i)
		mean += novelty[i];
	mean /= static_cast<double>(std::max<std::size_t>(1, count));
	for (std::size_t i = 0; i < kFftSize; ++i)
		in->data[i] = i < count ? static_cast<smpl_t>(novelty[i] - mean) : 0.0f;
	aubio_fft_do(fft, in, spectrum);
	for (uint_t bin = 0; bin < spectrum->length; ++bin) {
		spectrum->norm[bin] *= spectrum->norm[bin];
		spectrum->phas[bin] = 0.0f;
	}
	aubio_fft_rdo(fft, spectrum, out);
	const std::size_t lags = count / 2;
	std::vector<double> acf(lags, 0.0);
	const double zero = out->data[0];
	if (!(zero > 0.0))
		return acf;
	for (std::size_t lag = 0; lag < lags; ++lag)
		acf[lag] = out->data[lag] / zero * static_cast<double>(count) / static_cast<double>(count - lag);
	return acf;
}

// A beat's repetition, and its bar's half: music repeats at its beat and at two beats.
double salienceAt(const std::vector<double>& acf, double bpm)
{
	const double lag = lagOf(bpm);
	return std::max(0.0, at(acf, lag) + 0.5 * at(acf, 2.0 * lag));
}

// The summed autocorrelation, and each window's salience where `perWindow` asks for it.
Tempogram tempogram(const std::vector<float>& novelty, bool perWindow = true)
{
	Tempogram gram;
	for (double bpm = kSlowestBpm; bpm <= kFastestBpm; bpm *= kStep)
		gram.bpms.push_back(bpm);
	aubio_fft_t* fft = new_aubio_fft(kFftSize);
	fvec_t* in = new_fvec(kFftSize);
	cvec_t* spectrum = new_cvec(kFftSize);
	fvec_t* out = new_fvec(kFftSize);
	if (fft && in && spectrum && out) {
		const std::size_t frames = novelty.size();
		const std::size_t window = std::min(frames, kWindowFrames);
		const std::size_t windows = frames > kWindowFrames ? (frames - kWindowFrames) / kWindowHop + 1 : 1;
		gram.firstCentre = OnsetStrength::secondsOf(static_cast<double>(window) / 2.0);
		for (std::size_t w = 0; w < windows && window > 1; ++w) {
			const std::vector<double> acf = autocorrelation(fft, in, spectrum, out, novelty.data() + w * kWindowHop, window);
			gram.summed.resize(acf.size(), 0.0);
			for (std::size_t lag = 0; lag < acf.size() && lag < gram.summed.size(); ++lag)
				gram.summed[lag] += acf[lag];
			if (!perWindow)
				continue;
			std::vector<float> salience(gram.bpms.size());
			for (std::size_t i = 0; i < gram.bpms.size(); ++i)
				salience[i] = static_cast<float>(salienceAt(acf, gram.bpms[i]));
			gram.salience.push_back(std::move(salience));
		}
	}
	if (fft)
		del_aubio_fft(fft);
	if (in)
		del_fvec(in);
	if (spectrum)
		del_cvec(spectrum);
	if (out)
		del_fvec(out);
	return gram;
}

// How strongly the summed autocorrelation repeats at a beat of `bpm` divided into `parts`: its
// highest point within the levels' slack of that lag.
double repeatsAt(const std::vector<double>& summed, double bpm, double parts = 1.0)
{
	const double lag = lagOf(bpm) / parts;
	double most = 0.0;
	for (double at_ = lag / (1.0 + kLevelSlack); at_ <= lag * (1.0 + kLevelSlack); at_ += 0.25)
		most = std::max(most, at(summed, at_));
	return most;
}

std::size_t indexOf(const Tempogram& gram, double bpm)
{
	const double steps = std::log(bpm / kSlowestBpm) / std::log(kStep);
	return static_cast<std::size_t>(std::clamp(std::lround(steps), 0L, static_cast<long>(gram.bpms.size()) - 1));
}

// The strongest tempo within `slack` of `bpm` in `values`.
template <typename Value>
std::size_t peakNear(const Tempogram& gram, const std::vector<Value>& values, double bpm, double slack)
{
	std::size_t best = indexOf(gram, bpm);
	for (std::size_t i = indexOf(gram, bpm / (1.0 + slack)); i <= indexOf(gram, bpm * (1.0 + slack)); ++i) {
		if (values[i] > values[best])
			best = i;
	}
	return best;
}

// The peak's tempo between grid steps, from the parabola through it and its neighbours.
template <typename Value>
double refinedBpm(const Tempogram& gram, const std::vector<Value>& values, std::size_t peak)
{
	if (peak == 0 || peak + 1 >= values.size())
		return gram.bpms[peak];
	const double left = values[peak - 1], middle = values[peak], right = values[peak + 1];
	const double bend = left - 2.0 * middle + right;
	const double offset = bend < 0.0 ? std::clamp(0.5 * (left - right) / bend, -0.5, 0.5) : 0.0;
	return gram.bpms[peak] * std::pow(kStep, offset);
}

// How likely a listener is to tap at `bpm`: 1 near the middle of dance and pop tempi, less an
// octave either side.
double tempoPrior(double bpm)
{
	const double octaves = std::log2(bpm / kPriorCentreBpm) / kPriorOctaves;
	return std::exp(-0.5 * octaves * octaves);
}

// Each tempo's salience summed over the windows: how strongly the whole track repeats there.
std::vector<double> totalSalience(const Tempogram& gram)
{
	std::vector<double> total(gram.bpms.size(), 0.0);
	for (const std::vector<float>& window : gram.salience) {
		for (std::size_t i = 0; i < total.size(); ++i)
			total[i] += window[i];
	}
	return total;
}

struct Level {
	double bpm = 0.0;
	double score = 0.0;
};

// How well the whole track keeps `bpm`: how strongly it repeats there, how likely the tempo is,
// and in how many windows it stands among the levels the track offers.
Level scoreLevel(const Tempogram& gram, const std::vector<double>& total, double bpm, double base)
{
	const std::size_t peak = peakNear(gram, total, bpm, kLevelSlack);
	Level level{ gram.bpms[peak], 0.0 };
	long kept = 0;
	for (const std::vector<float>& window : gram.salience) {
		double strongest = 0.0;
		for (double multiple : kLevels)
			strongest = std::max(strongest, static_cast<double>(window[peakNear(gram, window, base * multiple, kLevelSlack)]));
		kept += strongest > 0.0 && window[peakNear(gram, window, level.bpm, kLevelSlack)] >= kKeptLevel * strongest ? 1 : 0;
	}
	const double consistency = static_cast<double>(kept) / static_cast<double>(std::max<std::size_t>(1, gram.salience.size()));
	level.score = tempoPrior(level.bpm) * total[peak] * (0.5 + consistency);
	return level;
}

TempoCurve curveAround(const Tempogram& gram, double bpm)
{
	TempoCurve curve;
	curve.firstSeconds = gram.firstCentre;
	curve.stepSeconds = static_cast<double>(kWindowHop) / kOnsetFramesPerSecond;
	std::vector<double> strengths;
	std::vector<double> tempi;
	for (const std::vector<float>& window : gram.salience) {
		const std::size_t peak = peakNear(gram, window, bpm, kCurveSlack);
		strengths.push_back(window[peak]);
		tempi.push_back(refinedBpm(gram, window, peak));
	}
	std::vector<double> sorted = strengths;
	std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
	const double typical = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
	// Windows that barely repeat borrow the tempo of the nearest one that does.
	for (std::size_t w = 0; w < tempi.size(); ++w) {
		if (strengths[w] >= kQuietWindow * typical && strengths[w] > 0.0)
			continue;
		double nearest = bpm;
		for (std::size_t d = 1; d < tempi.size(); ++d) {
			if (w >= d && strengths[w - d] >= kQuietWindow * typical && strengths[w - d] > 0.0) {
				nearest = tempi[w - d];
				break;
			}
			if (w + d < tempi.size() && strengths[w + d] >= kQuietWindow * typical && strengths[w + d] > 0.0) {
				nearest = tempi[w + d];
				break;
			}
		}
		tempi[w] = nearest;
	}
	for (std::size_t w = 0; w < tempi.size(); ++w) {
		std::vector<double> around;
		for (std::size_t i = w >= kCurveMedian / 2 ? w - kCurveMedian / 2 : 0; i < tempi.size() && i <= w + kCurveMedian / 2; ++i)
			around.push_back(tempi[i]);
		std::nth_element(around.begin(), around.begin() + static_cast<long>(around.size() / 2), around.end());
		curve.bpm.push_back(around[around.size() / 2]);
	}
	if (curve.bpm.empty())
		curve.bpm.push_back(bpm);
	return curve;
}

}  // namespace

double TempoCurve::bpmAt(double seconds) const
{
	if (bpm.empty())
		return 120.0;
	const double position = (seconds - firstSeconds) / stepSeconds;
	if (position <= 0.0)
		return bpm.front();
	const std::size_t whole = static_cast<std::size_t>(position);
	if (whole + 1 >= bpm.size())
		return bpm.back();
	const double part = position - static_cast<double>(whole);
	return bpm[whole] * (1.0 - part) + bpm[whole + 1] * part;
}

double tempoClarity(const std::vector<float>& novelty, double bpm)
{
	const Tempogram gram = tempogram(novelty);
	if (gram.salience.empty() || !(bpm > 0.0))
		return 0.0;
	const std::vector<double> total = totalSalience(gram);
	const double strongest = *std::max_element(total.begin(), total.end());
	return strongest > 0.0 ? total[peakNear(gram, total, bpm, kLevelSlack)] / strongest : 0.0;
}

TempoChoice chooseTempo(const std::vector<float>& novelty, const std::vector<float>& lowNovelty, const TempoRange& range)
{
	TempoChoice choice;
	const Tempogram gram = tempogram(novelty);
	// Of the low bands only the summed autocorrelation is read.
	const Tempogram lowOnly = lowNovelty.empty() ? Tempogram{} : tempogram(lowNovelty, false);
	const Tempogram& low = lowNovelty.empty() ? gram : lowOnly;
	if (gram.salience.empty()) {
		choice.bpm = std::clamp(kPriorCentreBpm, range.slowest, range.fastest);
		choice.curve.bpm = { choice.bpm };
		return choice;
	}
	const std::vector<double> total = totalSalience(gram);
	const double strongest = *std::max_element(total.begin(), total.end());

	// The likeliest tempo, then the likeliest of its levels over the whole track.
	std::size_t likeliest = 0;
	for (std::size_t i = 0; i < total.size(); ++i) {
		if (tempoPrior(gram.bpms[i]) * total[i] > tempoPrior(gram.bpms[likeliest]) * total[likeliest])
			likeliest = i;
	}
	const double base = gram.bpms[likeliest];
	Level best;
	for (double multiple : kLevels) {
		const Level level = scoreLevel(gram, total, base * multiple, base);
		if (level.score > best.score || best.bpm == 0.0)
			best = level;
	}
	const auto levelWithin = [&](const TempoRange& window) {
		Level level = best;
		// A level that hears the music's eighths as triplets, where three-halves or two-thirds of it
		// hears them straight and repeats nearly as strongly, is a beat that accents every third
		// eighth: the straight one is the beat.
		const auto triple = [&gram](double bpm) { return repeatsAt(gram.summed, bpm, 3.0) > repeatsAt(gram.summed, bpm, 2.0); };
		if (triple(level.bpm)) {
			for (double ratio : { 1.5, 2.0 / 3.0, 0.75, 4.0 / 3.0 }) {
				const std::size_t other = peakNear(gram, total, level.bpm * ratio, kLevelSlack);
				if (window.holds(gram.bpms[other]) && !triple(gram.bpms[other])
					&& total[other] >= kStraightLevelKept * total[indexOf(gram, level.bpm)]) {
					level = { gram.bpms[other], 0.0 };
					break;
				}
			}
		}
		// The fastest level the music keeps nearly as strongly, within the range: in all its onsets,
		// or in the kick drums and bass alone.
		for (;;) {
			const double faster = gram.bpms[peakNear(gram, total, level.bpm * 2.0, kLevelSlack)];
			const double all = repeatsAt(gram.summed, faster) / std::max(1e-9, repeatsAt(gram.summed, level.bpm));
			const double kicks = repeatsAt(low.summed, faster) / std::max(1e-9, repeatsAt(low.summed, level.bpm));
			if (!window.holds(faster) || faster <= level.bpm * 1.5
				|| !(all >= kFasterLevelKept || kicks >= kFasterKicksKept))
				break;
			level = { faster, 0.0 };
		}
		return level;
	};
	const Level likeliestLevel = best;
	best = levelWithin(range);
	if (!range.holds(best.bpm)) {
		// The range is a window on the levels: the best of the music's levels inside it.
		Level inRange;
		for (double multiple : kRangeLevels) {
			if (!range.holds(best.bpm * multiple))
				continue;
			const Level level = scoreLevel(gram, total, best.bpm * multiple, base);
			if (range.holds(level.bpm) && (inRange.bpm == 0.0 || level.score > inRange.score))
				inRange = level;
			else if (!range.holds(level.bpm) && inRange.bpm == 0.0)
				inRange = { best.bpm * multiple, 0.0 };
		}
		if (inRange.bpm == 0.0) {
			// No level of the music in range: the tempo in it that repeats best.
			best = likeliestLevel;
			const double natural = levelWithin(TempoRange{}).bpm;
			choice.leftOut = refinedBpm(gram, total, peakNear(gram, total, natural, kLevelSlack));
			std::size_t top = indexOf(gram, range.slowest);
			for (std::size_t i = top; i < total.size() && gram.bpms[i] <= range.fastest * 1.001; ++i) {
				if (total[i] > total[top])
					top = i;
			}
			inRange = { std::clamp(gram.bpms[top], range.slowest, range.fastest), 0.0 };
		}
		best = inRange;
	}
	choice.curve = curveAround(gram, best.bpm);
	for (double& bpm : choice.curve.bpm)
		bpm = std::clamp(bpm, range.slowest, range.fastest);
	choice.bpm = refinedBpm(gram, total, indexOf(gram, best.bpm));
	if (!range.holds(choice.bpm))
		choice.bpm = std::clamp(choice.bpm, range.slowest, range.fastest);
	choice.clarity = strongest > 0.0 ? total[indexOf(gram, choice.bpm)] / strongest : 0.0;
	return choice;
}

}  // namespace tools::audio
