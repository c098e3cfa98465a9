/*
 * Plays a decoded track in a loop through an SDL callback and tells how far the sound has got.
 * open leaves the device paused with the whole track in memory, and start lets it run. From then
 * on fill copies from next_ and counts frames in sinceSeek_; position adds that count to origin_,
 * and seek resets all three under the device lock.
 */
#include "tools/live/TrackPlayer.h"

#include "tools/audio/AudioDecode.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tools::live {
namespace {

// frames() in the header divides by a plain 2, so the two must change together.
constexpr int kChannels = 2;
constexpr Uint16 kDeviceSamples = 1024;

static_assert(audio::kAnalysisSampleRate == kLiveSampleRate, "the sound plays at the rate it is analysed at");

}  // namespace

std::unique_ptr<TrackPlayer> TrackPlayer::open(const SdlAudio&, const std::string& file, std::string* error)
{
	std::unique_ptr<TrackPlayer> player(new TrackPlayer);
	SDL_AudioSpec wanted{};
	wanted.freq = kLiveSampleRate;
	wanted.format = AUDIO_F32SYS;
	wanted.channels = kChannels;
	wanted.samples = kDeviceSamples;
	wanted.callback = fill;
	wanted.userdata = player.get();
	SDL_AudioSpec got{};
	// Opened paused: nothing calls fill before the samples are in place.
	player->id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
	if (player->id_ == 0) {
		*error = std::string("no audio output (") + SDL_GetError() + ")";
		return nullptr;
	}
	player->deviceSamples_ = got.samples;
	const auto keep = [&player](const float* samples, std::size_t count) {
		player->samples_.insert(player->samples_.end(), samples, samples + count);
	};
	if (!audio::decodeAudio(file, keep, error, kChannels))
		return nullptr;
	// Drops a trailing half frame: 7 samples are 3 frames, so 6 are kept.
	player->samples_.resize(static_cast<std::size_t>(player->frames()) * kChannels);
	// fill and position take a remainder by frames(), which must therefore not be zero.
	if (player->frames() == 0) {
		*error = "no sound in " + file;
		return nullptr;
	}
	return player;
}

TrackPlayer::~TrackPlayer()
{
	if (id_ != 0)
		SDL_CloseAudioDevice(id_);
}

void TrackPlayer::fill(void* userdata, std::uint8_t* stream, int bytes)
{
	TrackPlayer& player = *static_cast<TrackPlayer*>(userdata);
	float* out = reinterpret_cast<float*>(stream);
	const long wanted = bytes / static_cast<int>(kChannels * sizeof(float));
	long at = player.next_.load();
	for (long done = 0; done < wanted;) {
		// A piece stops at the track's end: with 44100 frames, at 43500 and 1024 wanted, it copies
		// 600, wraps to 0 and copies 424.
		const long piece = std::min(wanted - done, player.frames() - at);
		std::memcpy(out + done * kChannels, player.samples_.data() + at * kChannels, piece * kChannels * sizeof(float));
		done += piece;
		at = (at + piece) % player.frames();
	}
	player.next_.store(at);
	player.sinceSeek_.fetch_add(wanted);
}

void TrackPlayer::start()
{
	if (started_)
		return;
	started_ = true;
	SDL_PauseAudioDevice(id_, paused_ ? 1 : 0);
}

double TrackPlayer::position() const
{
	// What fill handed over last is still in the device's buffer, playing.
	const long played = std::max(0L, sinceSeek_.load() - deviceSamples_);
	return static_cast<double>((origin_.load() + played) % frames()) / kLiveSampleRate;
}

double TrackPlayer::length() const
{
	return static_cast<double>(frames()) / kLiveSampleRate;
}

void TrackPlayer::seek(double seconds)
{
	const double held = std::clamp(seconds, 0.0, length());
	// The track's full length rounds to frames(), one past the last frame, hence the limit.
	const long frame = std::min(frames() - 1, static_cast<long>(std::lround(held * kLiveSampleRate)));
	// With the lock held fill cannot be running, so it cannot store its old position over the new
	// one.
	SDL_LockAudioDevice(id_);
	next_.store(frame);
	origin_.store(frame);
	sinceSeek_.store(0);
	SDL_UnlockAudioDevice(id_);
}

void TrackPlayer::setPaused(bool paused)
{
	paused_ = paused;
	if (started_)
		SDL_PauseAudioDevice(id_, paused ? 1 : 0);
}

}  // namespace tools::live
