#include "tools/live/TrackPlayer.h"

#include "tools/audio/AudioDecode.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tools::live {
namespace {

// Sound queued ahead of the device: a slow frame does not starve it, and a seek or pause
// drops or holds it at once.
constexpr double kQueueAheadSeconds = 0.5;
constexpr int kChannels = 2;
constexpr Uint16 kDeviceSamples = 1024;

static_assert(audio::kAnalysisSampleRate == kLiveSampleRate, "the sound plays at the rate it is analysed at");

}  // namespace

std::unique_ptr<TrackPlayer> TrackPlayer::open(const SdlAudio&, const std::string& file, std::string* error)
{
	SDL_AudioSpec wanted{};
	wanted.freq = kLiveSampleRate;
	wanted.format = AUDIO_F32SYS;
	wanted.channels = kChannels;
	wanted.samples = kDeviceSamples;
	SDL_AudioSpec got{};
	const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
	if (id == 0) {
		*error = std::string("no audio output (") + SDL_GetError() + ")";
		return nullptr;
	}
	std::unique_ptr<TrackPlayer> player(new TrackPlayer(id, got.samples));
	const auto keep = [&player](const float* samples, std::size_t count) {
		player->samples_.insert(player->samples_.end(), samples, samples + count);
	};
	if (!audio::decodeAudio(file, keep, error, kChannels))
		return nullptr;
	player->samples_.resize(static_cast<std::size_t>(player->frames()) * kChannels);
	if (player->frames() == 0) {
		*error = "no sound in " + file;
		return nullptr;
	}
	return player;
}

TrackPlayer::~TrackPlayer()
{
	SDL_CloseAudioDevice(id_);
}

void TrackPlayer::update()
{
	const long ahead = std::lround(kQueueAheadSeconds * kLiveSampleRate);
	const long queued = static_cast<long>(SDL_GetQueuedAudioSize(id_) / (kChannels * sizeof(float)));
	for (long missing = ahead - queued; missing > 0;) {
		const long at = (origin_ + queuedUpTo_) % frames();
		const long piece = std::min(missing, frames() - at);
		SDL_QueueAudio(id_, samples_.data() + at * kChannels, static_cast<Uint32>(piece * kChannels * sizeof(float)));
		queuedUpTo_ += piece;
		missing -= piece;
	}
	if (!started_) {
		started_ = true;
		SDL_PauseAudioDevice(id_, paused_ ? 1 : 0);
	}
}

double TrackPlayer::position() const
{
	const long queued = static_cast<long>(SDL_GetQueuedAudioSize(id_) / (kChannels * sizeof(float)));
	// Sound that left the queue is still in the device's buffer for up to one buffer more.
	const long played = std::max(0L, queuedUpTo_ - queued - (started_ ? deviceSamples_ : 0));
	return static_cast<double>((origin_ + played) % frames()) / kLiveSampleRate;
}

double TrackPlayer::length() const
{
	return static_cast<double>(frames()) / kLiveSampleRate;
}

void TrackPlayer::seek(double seconds)
{
	SDL_ClearQueuedAudio(id_);
	const double held = std::clamp(seconds, 0.0, length());
	origin_ = std::min(frames() - 1, static_cast<long>(std::lround(held * kLiveSampleRate)));
	queuedUpTo_ = 0;
	update();
}

void TrackPlayer::setPaused(bool paused)
{
	paused_ = paused;
	if (started_)
		SDL_PauseAudioDevice(id_, paused ? 1 : 0);
}

}  // namespace tools::live
