/*
 * Opens an SDL capture device and drains its queue into the caller's vector. open turns a device
 * number into a listed name, asks for mono float samples and starts the capture before it returns,
 * so sound queues up from then on until takeInto fetches it. The object owns the device id and
 * closes it when destroyed.
 */
#include "tools/live/AudioCapture.h"

#include "tools/base/Numbers.h"

#include <SDL.h>

#include <limits>
#include <optional>

namespace tools::live {
namespace {

constexpr const char* kListThem = "emberlich view --list-devices lists them";

// A number from `emberlich view --list-devices` stands for the name it lists; none with an error
// for a number it does not list.
std::optional<std::string> deviceName(const SdlAudio& audio, const std::string& device, std::string* error)
{
	const std::vector<std::string> names = audio.captureDevices();
	// The wide range decides whether the text is a number at all; the next call checks it against
	// the list. With no devices that upper bound is -1, so no number fits.
	if (!parseCount(device, 0, std::numeric_limits<int>::max()))
		return device;
	const std::optional<long> number = parseCount(device, 0, static_cast<long>(names.size()) - 1);
	if (number)
		return names[static_cast<std::size_t>(*number)];
	const std::string listed = names.empty() ? "none"
		: names.size() == 1                   ? "only 0"
											  : "0 to " + std::to_string(names.size() - 1);
	*error = "there is no capture device " + device + ": SDL's " + audio.driver() + " driver lists " + listed + "; "
		+ kListThem;
	return std::nullopt;
}

}  // namespace

std::unique_ptr<AudioCapture> AudioCapture::open(const SdlAudio& audio, const std::string& device, std::string* error)
{
	const std::optional<std::string> named = device.empty() ? device : deviceName(audio, device, error);
	if (!named)
		return nullptr;
	const std::string& name = *named;
	SDL_AudioSpec wanted{};
	wanted.freq = kLiveSampleRate;
	wanted.format = AUDIO_F32SYS;
	wanted.channels = 1;
	wanted.samples = kCaptureBufferSamples;
	SDL_AudioSpec got{};
	// No callback: the samples wait in SDL's queue until the frame loop takes them.
	const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &wanted, &got, 0);
	if (id == 0) {
		*error = "cannot listen to " + (name.empty() ? std::string("the default capture device") : "'" + name + "'")
			+ " (" + SDL_GetError() + "); " + kListThem;
		return nullptr;
	}
	// SDL opens a device paused; without this nothing would be queued.
	SDL_PauseAudioDevice(id, 0);
	return std::unique_ptr<AudioCapture>(new AudioCapture(id, name, got.samples));
}

AudioCapture::~AudioCapture()
{
	SDL_CloseAudioDevice(id_);
}

void AudioCapture::takeInto(std::vector<float>* samples)
{
	// The queue size is in bytes, and SDL was allowed no change of format, so each sample is one
	// float.
	const std::size_t count = SDL_GetQueuedAudioSize(id_) / sizeof(float);
	if (count == 0)
		return;
	const std::size_t before = samples->size();
	samples->resize(before + count);
	const Uint32 taken = SDL_DequeueAudio(id_, samples->data() + before, static_cast<Uint32>(count * sizeof(float)));
	// Trims to what SDL handed over, so a short read leaves no zeros posing as sound.
	samples->resize(before + taken / sizeof(float));
}

double AudioCapture::bufferSeconds() const
{
	return static_cast<double>(bufferSamples_) / kLiveSampleRate;
}

}  // namespace tools::live
