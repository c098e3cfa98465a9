#pragma once
// A track's sound through the default output device, in a loop, for the view to follow: the
// position is that of the sound leaving the device now, so the picture keeps in step with what
// is heard. SDL's audio thread copies the decoded samples itself, so however slow a frame is the
// sound never runs dry; the two threads share only the play position.

#include "tools/live/SdlAudio.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools::live {

class TrackPlayer {
public:
	// Opens the output device, then decodes `file` in stereo. Null with one line: no output
	// device, or a file that does not decode.
	static std::unique_ptr<TrackPlayer> open(const SdlAudio& audio, const std::string& file, std::string* error);
	~TrackPlayer();

	TrackPlayer(const TrackPlayer&) = delete;
	TrackPlayer& operator=(const TrackPlayer&) = delete;

	// Starts the sound; until then the device plays silence.
	void start();
	// Seconds into the track of the sound leaving the device.
	double position() const;
	double length() const;
	// Plays from `seconds` (held within the track), dropping what was queued.
	void seek(double seconds);
	void setPaused(bool paused);

private:
	TrackPlayer() = default;

	// SDL's audio thread asks for the next `bytes` of sound.
	static void fill(void* player, std::uint8_t* stream, int bytes);
	long frames() const { return static_cast<long>(samples_.size() / 2); }

	std::uint32_t id_ = 0;
	int deviceSamples_ = 0;       // frames the device's own buffer holds
	std::vector<float> samples_;  // interleaved stereo, not changed once playing
	bool paused_ = false;
	bool started_ = false;
	// Written by the audio thread, and by a seek with the device locked.
	std::atomic<long> next_{ 0 };       // the frame the next fill starts at
	std::atomic<long> origin_{ 0 };     // the frame played from at the last seek
	std::atomic<long> sinceSeek_{ 0 };  // frames handed to the device since then
};

}  // namespace tools::live
