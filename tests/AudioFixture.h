#pragma once
// Test tracks made on the spot: no downloaded media, every beat where the test put it.

#include <string>
#include <vector>

namespace audiofixture {

constexpr int kRate = 44100;

// Silence, then a low tone with a click on every beat from the moment it starts; every fourth
// click (the first of each bar, starting with the first) carries a kick drum as well.
struct ClickTrack {
	double silence = 3.0;  // seconds before the tone
	double loud = 8.0;     // seconds of tone and clicks
	double bpm = 120.0;
};
std::vector<float> clickTrack(const ClickTrack& track);
// The clicks' times in seconds.
std::vector<double> clickTimes(const ClickTrack& track);

// A sine of `hz` at `amplitude` for `seconds`, appended to `samples`.
void appendTone(std::vector<float>* samples, double hz, double amplitude, double seconds);

// A mono 16-bit PCM WAV file; fails the current test when it cannot be written.
void writeWav(const std::string& path, const std::vector<float>& samples);

}  // namespace audiofixture
