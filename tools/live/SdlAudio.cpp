#include "tools/live/SdlAudio.h"

#include <SDL.h>

#include <dlfcn.h>

namespace tools::live {
namespace {

// ALSA's own complaints ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'", a dozen
// lines on a machine without a sound card) say nothing SDL's one-line error does not.
extern "C" void keepAlsaQuiet(const char*, int, const char*, int, const char*, ...)
{
}

// SDL loads libasound itself when it tries ALSA; the library loaded here is the one it gets, so
// the handler set here is the one its errors meet. Kept loaded for the life of the process.
void quietenAlsa()
{
	using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
	void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
	if (!alsa)
		return;
	if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
		set(keepAlsaQuiet);
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::start(std::string* error)
{
	// The view's window is GLFW's; SDL only brings its audio. Without the hint SDL would catch
	// SIGINT and SIGTERM for events nobody reads, and Ctrl-C would no longer end the view.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	SDL_SetMainReady();
	quietenAlsa();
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
