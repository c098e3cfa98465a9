#pragma once
// Sound from a capture device (a microphone, a line in, or a monitor of the computer's own
// output), mono at kLiveSampleRate, taken by the frame loop as it arrives.

#include "tools/live/SdlAudio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools::live {

// Samples a capture buffer holds: 11.6 ms at 44.1 kHz, the tempo tracker's hop. What a frame
// hears is at most this old when the frame starts.
constexpr int kCaptureBufferSamples = 512;

class AudioCapture {
public:
	// Opens `device`, a name as SDL lists it or its number in that list; empty for SDL's default.
	// Null with one line naming the device and what SDL said.
	static std::unique_ptr<AudioCapture> open(const SdlAudio& audio, const std::string& device, std::string* error);
	~AudioCapture();

	AudioCapture(const AudioCapture&) = delete;
	AudioCapture& operator=(const AudioCapture&) = delete;

	// Appends every sample captured since the last call to `samples`.
	void takeInto(std::vector<float>* samples);
	// The device's name as SDL lists it; empty for the default.
	const std::string& device() const { return device_; }
	// The buffer SDL gave, in seconds.
	double bufferSeconds() const;

private:
	AudioCapture(std::uint32_t id, std::string device, int bufferSamples)
		: id_(id), device_(std::move(device)), bufferSamples_(bufferSamples) {}

	std::uint32_t id_;
	std::string device_;
	int bufferSamples_;
};

}  // namespace tools::live
