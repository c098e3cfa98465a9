#include "AudioFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace audiofixture {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kToneHz = 110.0;
constexpr double kToneAmplitude = 0.25;
constexpr double kClickSeconds = 0.004;
constexpr double kKickSeconds = 0.12;
constexpr double kKickHz = 55.0;

// A beat of a house track: where it falls, how long it lasts, and whether the drums play on it.
struct HouseBeat {
	double at;
	double period;
	int inBar;  // 0 to 3
	bool drums;
};

std::vector<HouseBeat> houseBeats(const HouseTrack& track)
{
	std::vector<HouseBeat> beats;
	const double firstKick = track.leadIn + track.introBars * 4 * 60.0 / track.bpm;
	const double end = firstKick + track.drumSeconds;
	const double change = firstKick + track.drumSeconds / 2.0;
	double at = track.leadIn;
	double period = 60.0 / track.bpm;
	for (int beat = 0; at < end - 1e-9; ++beat) {
		// A new tempo starts with a bar, as a DJ's mix lands on one.
		if (track.laterBpm > 0.0 && at >= change && beat % 4 == 0)
			period = 60.0 / track.laterBpm;
		beats.push_back({ at, period, beat % 4, at >= firstKick - 1e-9 });
		at += period;
	}
	return beats;
}

// Noise the same on every machine, unlike the standard library's distributions.
class Noise {
public:
	float next()
	{
		state_ ^= state_ << 13;
		state_ ^= state_ >> 17;
		state_ ^= state_ << 5;
		return static_cast<float>(state_) / 2147483648.0f - 1.0f;
	}

private:
	std::uint32_t state_ = 2463534242u;
};

std::size_t sampleAt(double seconds)
{
	return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// A house kick: a sine swept from 150 Hz down to 50 Hz over a few tens of milliseconds, its
// level falling away by half every 80 ms.
void addKick(std::vector<float>* samples, double at)
{
	constexpr double kSweepSeconds = 0.03;
	const std::size_t from = sampleAt(at);
	const std::size_t to = std::min(samples->size(), from + sampleAt(0.35));
	for (std::size_t i = from; i < to; ++i) {
		const double t = static_cast<double>(i - from) / kRate;
		const double phase = 2.0 * kPi * (50.0 * t + 100.0 * kSweepSeconds * (1.0 - std::exp(-t / kSweepSeconds)));
		(*samples)[i] += static_cast<float>(0.8 * std::exp(-t / 0.12) * std::sin(phase));
	}
}

// A bass note with its first three harmonics, a 6 ms attack and a 10 ms release.
void addBass(std::vector<float>* samples, double at, double seconds, double hz, double level)
{
	const std::size_t from = sampleAt(at);
	const std::size_t to = std::min(samples->size(), from + sampleAt(seconds));
	for (std::size_t i = from; i < to; ++i) {
		const double t = static_cast<double>(i - from) / kRate;
		const double edge = std::min({ 1.0, t / 0.006, (seconds - t) / 0.01 });
		const double w = 2.0 * kPi * hz * t;
		// sin 2w and sin 3w from sin w and cos w.
		const double s = std::sin(w);
		const double co = std::cos(w);
		const double wave = s + 0.5 * (2.0 * s * co) + 0.25 * (s * (3.0 - 4.0 * s * s));
		(*samples)[i] += static_cast<float>(level * edge * std::exp(-t / 0.3) * wave);
	}
}

// Noise through a first difference (a closed hat) or through a crude band pass of two one-pole
// filters (a clap, struck three times in quick succession as hands never quite meet at once).
void addHat(std::vector<float>* samples, double at, Noise* noise)
{
	const std::size_t from = sampleAt(at);
	const std::size_t to = std::min(samples->size(), from + sampleAt(0.06));
	float last = 0.0f;
	for (std::size_t i = from; i < to; ++i) {
		const double t = static_cast<double>(i - from) / kRate;
		const float white = noise->next();
		(*samples)[i] += static_cast<float>(0.12 * std::exp(-t / 0.015)) * (white - last);
		last = white;
	}
}

void addClap(std::vector<float>* samples, double at, Noise* noise)
{
	const std::size_t from = sampleAt(at);
	const std::size_t to = std::min(samples->size(), from + sampleAt(0.25));
	double low = 0.0, lower = 0.0;
	for (std::size_t i = from; i < to; ++i) {
		const double t = static_cast<double>(i - from) / kRate;
		low += (noise->next() - low) * 0.35;    // below about 3 kHz
		lower += (low - lower) * 0.1;            // the part below about 700 Hz, taken away
		double level = 0.0;
		for (double strike : { 0.0, 0.011, 0.022 }) {
			if (t >= strike)
				level = std::max(level, std::exp(-(t - strike) / 0.004));
		}
		if (t >= 0.022)
			level = std::max(level, 0.6 * std::exp(-(t - 0.022) / 0.06));
		(*samples)[i] += static_cast<float>(1.2 * level * (low - lower));
	}
}

// A sung vowel: a glottal tone's harmonics weighted by two formants, with vibrato.
void addSyllable(std::vector<float>* samples, double at, double seconds, double hz)
{
	const std::size_t from = sampleAt(at);
	const std::size_t to = std::min(samples->size(), from + sampleAt(seconds));
	constexpr int kHarmonics = 12;
	double formants[kHarmonics + 1] = {};
	for (int h = 1; h <= kHarmonics; ++h) {
		const double f = hz * h;
		formants[h] = std::exp(-std::pow((f - 700.0) / 150.0, 2.0)) + 0.6 * std::exp(-std::pow((f - 1200.0) / 200.0, 2.0))
			+ 0.3 / h;
	}
	double phase = 0.0;
	for (std::size_t i = from; i < to; ++i) {
		const double t = static_cast<double>(i - from) / kRate;
		phase += 2.0 * kPi * hz * (1.0 + 0.015 * std::sin(2.0 * kPi * 5.0 * t)) / kRate;
		// sin(h x) for every h from the two before it, rather than twelve calls to sin.
		const double twiceCos = 2.0 * std::cos(phase);
		double below = 0.0;
		double current = std::sin(phase);
		double wave = 0.0;
		for (int h = 1; h <= kHarmonics; ++h) {
			wave += formants[h] * current;
			const double next = twiceCos * current - below;
			below = current;
			current = next;
		}
		const double edge = std::min({ 1.0, t / 0.04, (seconds - t) / 0.05 });
		(*samples)[i] += static_cast<float>(0.05 * edge * wave);
	}
}

void addPad(std::vector<float>* samples, double from, double to)
{
	const std::size_t first = sampleAt(from);
	const std::size_t last = std::min(samples->size(), sampleAt(to));
	// Each note a point turning on the unit circle, a step per sample: cheaper than sin.
	constexpr double kChordHz[] = { 220.0, 261.63, 329.63, 392.0 };
	double x[4], y[4], stepCos[4], stepSin[4];
	for (int n = 0; n < 4; ++n) {
		x[n] = std::cos(kChordHz[n]);
		y[n] = std::sin(kChordHz[n]);
		stepCos[n] = std::cos(2.0 * kPi * kChordHz[n] / kRate);
		stepSin[n] = std::sin(2.0 * kPi * kChordHz[n] / kRate);
	}
	for (std::size_t i = first; i < last; ++i) {
		const double t = static_cast<double>(i - first) / kRate;
		const double swell = std::min(1.0, t / 1.5);
		double chord = 0.0;
		for (int n = 0; n < 4; ++n) {
			chord += y[n];
			const double turned = x[n] * stepCos[n] - y[n] * stepSin[n];
			y[n] = x[n] * stepSin[n] + y[n] * stepCos[n];
			x[n] = turned;
		}
		(*samples)[i] += static_cast<float>(0.02 * swell * chord);
	}
}

// A snare: a short drop of tone from the drum's head under a longer burst of its wires' noise.
void addSnare(std::vector<float>* samples, double at, Noise* noise)
{
	const std::size_t from = sampleAt(at);
	const std::size_t to = std::min(samples->size(), from + sampleAt(0.2));
	float last = 0.0f;
	for (std::size_t i = from; i < to; ++i) {
		const double t = static_cast<double>(i - from) / kRate;
		const float white = noise->next();
		const double wires = 0.35 * std::exp(-t / 0.05) * (white - 0.5 * last);
		const double head = 0.4 * std::exp(-t / 0.03) * std::sin(2.0 * kPi * 185.0 * t);
		(*samples)[i] += static_cast<float>(wires + head);
		last = white;
	}
}

void put16(std::FILE* file, unsigned value)
{
	std::fputc(static_cast<int>(value & 0xffu), file);
	std::fputc(static_cast<int>((value >> 8) & 0xffu), file);
}

void put32(std::FILE* file, unsigned value)
{
	put16(file, value & 0xffffu);
	put16(file, value >> 16);
}

// A mono RIFF header at kRate for `dataBytes` of samples in `format` (1 PCM, 3 IEEE float).
void putWavHeader(std::FILE* file, unsigned format, unsigned bytesPerSample, unsigned dataBytes)
{
	std::fputs("RIFF", file);
	put32(file, 36 + dataBytes);
	std::fputs("WAVEfmt ", file);
	put32(file, 16);
	put16(file, format);
	put16(file, 1);  // mono
	put32(file, kRate);
	put32(file, kRate * bytesPerSample);
	put16(file, bytesPerSample);
	put16(file, bytesPerSample * 8);
	std::fputs("data", file);
	put32(file, dataBytes);
}

}  // namespace

std::vector<double> clickTimes(const ClickTrack& track)
{
	std::vector<double> times;
	const double beat = 60.0 / track.bpm;
	for (double at = track.silence; at < track.silence + track.loud - 1e-9; at += beat)
		times.push_back(at);
	return times;
}

std::vector<float> clickTrack(const ClickTrack& track)
{
	const std::size_t total = static_cast<std::size_t>(std::lround((track.silence + track.loud) * kRate));
	const std::size_t start = static_cast<std::size_t>(std::lround(track.silence * kRate));
	std::vector<float> samples(total, 0.0f);
	for (std::size_t i = start; i < total; ++i)
		samples[i] = static_cast<float>(kToneAmplitude * std::sin(2.0 * kPi * kToneHz * static_cast<double>(i) / kRate));
	const std::vector<double> clicks = clickTimes(track);
	for (std::size_t c = 0; c < clicks.size(); ++c) {
		const std::size_t at = static_cast<std::size_t>(std::lround(clicks[c] * kRate));
		const std::size_t clickEnd = std::min(total, at + static_cast<std::size_t>(kClickSeconds * kRate));
		// A burst of alternating full-scale samples: broadband, sharp, easy to hear as an onset.
		for (std::size_t i = at; i < clickEnd; ++i)
			samples[i] += ((i - at) % 2 == 0 ? 0.6f : -0.6f) * static_cast<float>(1.0 - double(i - at) / double(clickEnd - at));
		if (c % 4 != 0)
			continue;
		const std::size_t kickEnd = std::min(total, at + static_cast<std::size_t>(kKickSeconds * kRate));
		for (std::size_t i = at; i < kickEnd; ++i) {
			const double t = static_cast<double>(i - at) / kRate;
			samples[i] += static_cast<float>(0.6 * std::exp(-t / 0.04) * std::sin(2.0 * kPi * kKickHz * t));
		}
	}
	for (float& sample : samples)
		sample = std::clamp(sample, -1.0f, 1.0f);
	return samples;
}

std::vector<double> houseKicks(const HouseTrack& track)
{
	std::vector<double> kicks;
	for (const HouseBeat& beat : houseBeats(track)) {
		if (beat.drums)
			kicks.push_back(beat.at);
	}
	return kicks;
}

std::vector<float> houseTrack(const HouseTrack& track)
{
	const std::vector<HouseBeat> beats = houseBeats(track);
	const double end = beats.empty() ? track.leadIn : beats.back().at + beats.back().period;
	std::vector<float> samples(sampleAt(end), 0.0f);
	Noise noise;
	// The bass walks A, A, C, G through each bar; the voice sings across the bar line.
	constexpr double kBassHz[4] = { 55.0, 55.0, 65.41, 49.0 };
	struct Syllable {
		double beat;
		double beats;
		double hz;
	};
	constexpr Syllable kSyllables[] = { { 0.75, 0.6, 220.0 }, { 1.5, 1.2, 196.0 }, { 3.25, 0.5, 246.9 } };
	if (track.voice)
		addPad(&samples, track.leadIn, end);
	for (const HouseBeat& beat : beats) {
		if (track.voice && beat.inBar == 0) {
			for (const Syllable& s : kSyllables)
				addSyllable(&samples, beat.at + s.beat * beat.period, s.beats * beat.period, s.hz);
		}
		if (!beat.drums)
			continue;
		addKick(&samples, beat.at);
		const double offbeat = beat.at + beat.period / 2.0;
		if (track.bass)
			addBass(&samples, offbeat, beat.period * 0.4, kBassHz[beat.inBar], track.bassLevel);
		if (track.hats)
			addHat(&samples, offbeat, &noise);
		if (track.claps && beat.inBar % 2 == 1)
			addClap(&samples, beat.at, &noise);
	}
	for (float& sample : samples)
		sample = std::clamp(sample, -1.0f, 1.0f);
	return samples;
}

std::vector<double> rockBeats(const RockTrack& track)
{
	std::vector<double> beats;
	const double end = track.leadIn + track.drumSeconds;
	for (double at = track.leadIn; at < end - 1e-9;) {
		beats.push_back(at);
		const double bpm = track.laterBpm > 0.0 ? track.bpm + (track.laterBpm - track.bpm) * (at - track.leadIn) / track.drumSeconds
												: track.bpm;
		at += 60.0 / bpm;
	}
	return beats;
}

std::vector<float> rockTrack(const RockTrack& track)
{
	const std::vector<double> beats = rockBeats(track);
	std::vector<float> samples(sampleAt(track.leadIn + track.drumSeconds + 60.0 / track.bpm), 0.0f);
	Noise noise;
	for (std::size_t beat = 0; beat < beats.size(); ++beat) {
		const double period = beat + 1 < beats.size() ? beats[beat + 1] - beats[beat] : beats[beat] - beats[beat - 1];
		const bool kick = track.beatsPerBar == 3 ? beat % 3 == 0 : beat % 2 == 0;
		if (kick)
			addKick(&samples, beats[beat]);
		else
			addSnare(&samples, beats[beat], &noise);
		addHat(&samples, beats[beat], &noise);
		addHat(&samples, beats[beat] + period / 2.0, &noise);
	}
	for (float& sample : samples)
		sample = std::clamp(sample, -1.0f, 1.0f);
	return samples;
}

void appendTone(std::vector<float>* samples, double hz, double amplitude, double seconds)
{
	const std::size_t count = static_cast<std::size_t>(std::lround(seconds * kRate));
	for (std::size_t i = 0; i < count; ++i)
		samples->push_back(static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * static_cast<double>(i) / kRate)));
}

void writeWav(const std::string& path, const std::vector<float>& samples)
{
	std::FILE* file = std::fopen(path.c_str(), "wb");
	ASSERT_NE(file, nullptr) << path;
	putWavHeader(file, 1, 2, static_cast<unsigned>(samples.size() * 2));
	for (float sample : samples)
		put16(file, static_cast<unsigned>(static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f))) & 0xffffu);
	ASSERT_EQ(std::fclose(file), 0) << path;
}

void writeFloatWav(const std::string& path, const std::vector<float>& samples)
{
	std::FILE* file = std::fopen(path.c_str(), "wb");
	ASSERT_NE(file, nullptr) << path;
	putWavHeader(file, 3, 4, static_cast<unsigned>(samples.size() * 4));
	for (float sample : samples) {
		std::uint32_t bits = 0;
		std::memcpy(&bits, &sample, sizeof bits);
		put32(file, bits);
	}
	ASSERT_EQ(std::fclose(file), 0) << path;
}

}  // namespace audiofixture
