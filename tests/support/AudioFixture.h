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

// House music as a beat tracker meets it: a kick drum on every beat (a sine swept down from
// 150 Hz, decaying fast), a bass note and a closed hi-hat on every offbeat, claps on the second
// and fourth beats of each bar, a quiet pad under it all and a voice singing syncopated
// syllables. Silence first, then optionally a few bars of pad and voice alone, then the drums.
struct HouseTrack {
	double bpm = 124.0;
	double leadIn = 0.0;       // seconds of silence before anything sounds
	int introBars = 0;         // bars of pad and voice before the first kick
	double drumSeconds = 12.0;
	bool bass = true;
	double bassLevel = 0.25;   // peak of a bass note; a kick peaks at 0.8
	bool hats = true;
	bool claps = true;
	bool voice = true;
	double laterBpm = 0.0;     // above 0: the tempo from the first bar after half the drums on
};
std::vector<float> houseTrack(const HouseTrack& track);
// Every kick's time in seconds; the first and every fourth after it start a bar.
std::vector<double> houseKicks(const HouseTrack& track);

// A rock drummer's groove: the kick on the first and third beats of each bar, the snare on the
// second and fourth, a closed hi-hat on every eighth. Silence first.
struct RockTrack {
	double bpm = 140.0;
	double leadIn = 0.0;
	double drumSeconds = 12.0;
	// 3: a waltz, the kick on the first beat of each bar and the snare on the other two.
	int beatsPerBar = 4;
	double laterBpm = 0.0;  // above 0: the tempo glides to this by the end of the drums
};
std::vector<float> rockTrack(const RockTrack& track);
// Every beat's time in seconds; the first and every fourth after it start a bar.
std::vector<double> rockBeats(const RockTrack& track);

// A sine of `hz` at `amplitude` for `seconds`, appended to `samples`.
void appendTone(std::vector<float>* samples, double hz, double amplitude, double seconds);

// A mono 16-bit PCM WAV file; fails the current test when it cannot be written.
void writeWav(const std::string& path, const std::vector<float>& samples);
// A mono 32-bit float WAV file, which carries every sample as it is: NaN, infinities, offsets.
void writeFloatWav(const std::string& path, const std::vector<float>& samples);

}  // namespace audiofixture
