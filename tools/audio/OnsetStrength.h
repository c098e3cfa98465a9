#pragma once
// How strongly notes and drums start, a hundred times a second: the rise of a log-compressed mel
// spectrum, kept apart for the low bands (kick drums, bass notes), the middle (snares, claps,
// voices, chords) and the high (hi-hats, cymbals), so that what places a beat and what places a
// bar can weigh them differently. The one measure of onsets the beat tracker reads, for a whole
// track and for sound as it arrives.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tools::audio {

constexpr int kOnsetFramesPerSecond = 100;

enum class OnsetBand { Low, Mid, High };
constexpr std::size_t kOnsetBands = 3;
// The coarse spectrum kept with each frame, for where the harmony and the bass change.
constexpr std::size_t kTimbreBands = 8;

struct OnsetFrame {
	std::array<float, kOnsetBands> flux{};  // summed rise of each band's log energy, by OnsetBand
	std::array<std::uint8_t, kTimbreBands> timbre{};  // log energy of broad bands, in half decibels

	// What a beat is heard in: every band, the hi-hats' and cymbals' least, as they strike
	// between beats as often as on them.
	float beatStrength() const { return flux[0] + flux[1] + 0.5f * flux[2]; }
	float band(OnsetBand which) const { return flux[static_cast<std::size_t>(which)]; }
};

class OnsetStrength {
public:
	explicit OnsetStrength(int sampleRate);
	~OnsetStrength();

	OnsetStrength(const OnsetStrength&) = delete;
	OnsetStrength& operator=(const OnsetStrength&) = delete;

	// Called with each frame as it is measured, whether or not frames are kept.
	using AfterFrame = std::function<void(const OnsetFrame& frame)>;
	// Keeping every frame is what a whole track needs; live sound only passes through.
	void keepFrames(bool keep) { keep_ = keep; }

	// Samples must be numbers (a SoundCleaner's output).
	void feed(const float* samples, std::size_t count, const AfterFrame& afterFrame = {});

	std::vector<OnsetFrame> takeFrames() { return std::move(frames_); }

	// Seconds from the first sample at which an onset that peaks in frame `index` began.
	static double secondsOf(double index);
	// The frame an onset at `seconds` peaks in, the nearest.
	static long frameAt(double seconds);

private:
	struct Aubio;
	std::unique_ptr<Aubio> aubio_;
	bool keep_ = true;
	std::vector<OnsetFrame> frames_;
};

}  // namespace tools::audio
