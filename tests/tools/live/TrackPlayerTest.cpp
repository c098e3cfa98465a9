// The track's sound as the view plays it, through SDL's disk driver (real time, into a file, whose
// length is the device's clock): the position the analysis follows keeps to the sound the device
// played however long a frame takes, holds while paused, moves with a seek and wraps at the end.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"
#include "tools/live/TrackPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr int kChannels = 2;                      // the device plays stereo floats
constexpr double kDeviceBuffer = 1024.0 / tools::live::kLiveSampleRate;  // seconds a fill hands over
// The position is the sound that has left the device: behind what the device wrote by the buffer
// playing, the one being filled and a silent one still going out when the sound started.
constexpr double kBehindAtMost = 3.0 * kDeviceBuffer;

// Seconds of sound SDL's disk driver has written to `file`: the device's own clock. It writes in
// real time, and silence while nothing plays, so it runs on while the player is paused.
double deviceSeconds(const std::string& file)
{
	struct stat status {};
	if (stat(file.c_str(), &status) != 0)
		return 0.0;
	return static_cast<double>(status.st_size) / (tools::live::kLiveSampleRate * kChannels * sizeof(float));
}

// Waits until the device has written `seconds` more than `from`, for at most a minute (a loaded
// machine may starve the audio thread, which only makes the wait longer); answers how much it wrote.
double waitForDevice(const std::string& file, double from, double seconds)
{
	const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
	double now = deviceSeconds(file);
	while (now < from + seconds && std::chrono::steady_clock::now() < limit) {
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
		now = deviceSeconds(file);
	}
	return now - from;
}

// How far `position` is past `from` going forward round a track of `length` seconds.
double aheadOf(double position, double from, double length)
{
	return std::fmod(position - from + length, length);
}

TEST(TrackPlayer, PositionKeepsTimeHoldsWhilePausedSeeksAndWraps)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("track-player");
	std::vector<float> tone;
	audiofixture::appendTone(&tone, 220.0, 0.5, 4.0);
	audiofixture::writeWav(folder + "/tone.wav", tone);
	const std::string played = folder + "/played.raw";
	setenv("SDL_AUDIODRIVER", "disk", 1);
	setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);

	std::string error;
	const std::unique_ptr<tools::live::SdlAudio> audio = tools::live::SdlAudio::start(&error);
	ASSERT_TRUE(audio) << error;
	const std::unique_ptr<tools::live::TrackPlayer> player =
		tools::live::TrackPlayer::open(*audio, folder + "/tone.wav", &error);
	ASSERT_TRUE(player) << error;
	const double length = player->length();
	EXPECT_NEAR(length, 4.0, 1e-3);

	// Nothing is asked of the player meanwhile, as in a slow frame; the sound must not run dry.
	const double started = deviceSeconds(played);
	player->start();
	const double before = waitForDevice(played, started, 1.2);
	ASSERT_GE(before, 1.2) << "the device stopped playing";
	double position = player->position();
	double after = deviceSeconds(played) - started;
	// Never ahead of the sound the device has played, and behind it by no more than its buffers.
	EXPECT_LE(position, after) << "ahead of the device";
	EXPECT_GE(position, before - kBehindAtMost) << "behind the device";

	player->seek(2.5);
	EXPECT_NEAR(player->position(), 2.5, 1e-3) << "a seek is where the sound goes on from";
	player->setPaused(true);
	const double paused = player->position();
	ASSERT_GE(waitForDevice(played, deviceSeconds(played), 0.3), 0.3) << "the device stopped playing";
	EXPECT_EQ(player->position(), paused) << "paused, the position holds while the device plays on";

	const double resumed = deviceSeconds(played);
	player->setPaused(false);
	const double playedOn = waitForDevice(played, resumed, 2.0);
	ASSERT_GE(playedOn, 2.0) << "the device stopped playing";
	position = player->position();
	after = deviceSeconds(played) - resumed;
	// 2.5 s and 2 s more wrap round the 4 s track to about 0.5 s.
	EXPECT_LT(position, paused) << "wrapped at the end of the track";
	EXPECT_LE(aheadOf(position, paused, length), after) << "ahead of the device";
	EXPECT_GE(aheadOf(position, paused, length), playedOn - kBehindAtMost) << "behind the device";
}

}  // namespace
