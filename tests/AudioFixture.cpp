#include "AudioFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace audiofixture {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kToneHz = 110.0;
constexpr double kToneAmplitude = 0.25;
constexpr double kClickSeconds = 0.004;
constexpr double kKickSeconds = 0.12;
constexpr double kKickHz = 55.0;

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
	const unsigned dataBytes = static_cast<unsigned>(samples.size() * 2);
	std::fputs("RIFF", file);
	put32(file, 36 + dataBytes);
	std::fputs("WAVEfmt ", file);
	put32(file, 16);
	put16(file, 1);  // PCM
	put16(file, 1);  // mono
	put32(file, kRate);
	put32(file, kRate * 2);
	put16(file, 2);
	put16(file, 16);
	std::fputs("data", file);
	put32(file, dataBytes);
	for (float sample : samples)
		put16(file, static_cast<unsigned>(static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f))) & 0xffffu);
	ASSERT_EQ(std::fclose(file), 0) << path;
}

}  // namespace audiofixture
