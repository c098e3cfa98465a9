#pragma once
// A track's sound through the default output device, in a loop, for the view to follow: the
// position is that of the sound leaving the device now, so the picture keeps in step with what
// is heard. The frame loop keeps SDL's queue a little ahead; nothing runs on another thread.

#include "tools/live/SdlAudio.h"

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

	// Tops SDL's queue up; call once a frame. Starts the sound on the first call.
	void update();
	// Seconds into the track of the sound leaving the device.
	double position() const;
	double length() const;
	// Plays from `seconds` (held within the track), dropping what was queued.
	void seek(double seconds);
	void setPaused(bool paused);

private:
	TrackPlayer(std::uint32_t id, int deviceSamples) : id_(id), deviceSamples_(deviceSamples) {}

	long frames() const { return static_cast<long>(samples_.size() / 2); }

	std::uint32_t id_;
	int deviceSamples_;        // frames the device's own buffer holds
	std::vector<float> samples_;  // interleaved stereo
	long origin_ = 0;          // the frame played from at the last seek
	long queuedUpTo_ = 0;      // frames queued since then, counting every lap of the loop
	bool paused_ = false;
	bool started_ = false;
};

}  // namespace tools::live
