#pragma once
// SDL's audio, which speaks PipeWire, PulseAudio, JACK and ALSA: started for as long as one of
// these lives (SDL counts starts and stops), and the capture devices it offers.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools::live {

// Every live input and the track's sound run at the analysis rate, mono for listening and
// stereo for playing; SDL converts from whatever the device takes.
constexpr int kLiveSampleRate = 44100;

class SdlAudio {
public:
	// Null with one line when SDL finds no audio driver it can use.
	static std::unique_ptr<SdlAudio> start(std::string* error);
	~SdlAudio();

	SdlAudio(const SdlAudio&) = delete;
	SdlAudio& operator=(const SdlAudio&) = delete;

	// The capture devices, in SDL's order.
	std::vector<std::string> captureDevices() const;
	// What SDL takes when asked for the default capture device, when it can tell.
	std::optional<std::string> defaultCaptureDevice() const;
	// The driver SDL picked, e.g. "pulseaudio", "pipewire", "alsa" or "disk".
	std::string driver() const;

private:
	SdlAudio() = default;
};

}  // namespace tools::live
