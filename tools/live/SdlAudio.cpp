#include "tools/live/SdlAudio.h"

#include <SDL.h>

namespace tools::live {

std::unique_ptr<SdlAudio> SdlAudio::start(std::string* error)
{
	// The view's window is GLFW's; SDL only brings its audio. Without the hint SDL would catch
	// SIGINT and SIGTERM for events nobody reads, and Ctrl-C would no longer end the view.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	SDL_SetMainReady();
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
		*error = std::string("no audio (") + SDL_GetError() + ")";
		return nullptr;
	}
	return std::unique_ptr<SdlAudio>(new SdlAudio);
}

SdlAudio::~SdlAudio()
{
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
	// SDL_Quit also lets go of the D-Bus connection SDL opened at its start.
	if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
		SDL_Quit();
}

std::vector<std::string> SdlAudio::captureDevices() const
{
	std::vector<std::string> names;
	const int count = SDL_GetNumAudioDevices(1);
	for (int i = 0; i < count; ++i) {
		if (const char* name = SDL_GetAudioDeviceName(i, 1))
			names.emplace_back(name);
	}
	return names;
}

std::optional<std::string> SdlAudio::defaultCaptureDevice() const
{
	char* name = nullptr;
	SDL_AudioSpec format{};
	if (SDL_GetDefaultAudioInfo(&name, &format, 1) != 0 || !name)
		return std::nullopt;
	std::string found(name);
	SDL_free(name);
	return found;
}

std::string SdlAudio::driver() const
{
	const char* name = SDL_GetCurrentAudioDriver();
	return name ? name : "none";
}

}  // namespace tools::live
