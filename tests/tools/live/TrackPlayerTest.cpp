// The track's sound as the view plays it, through SDL's disk driver (real time, into a file): the
// position the analysis follows keeps to the clock however long a frame takes, holds while
// paused, moves with a seek and wraps at the end of the track.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/base/ChildProcess.h"
#include "tools/live/TrackPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

void playFor(double seconds)
{
	std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST(TrackPlayer, PositionKeepsTimeHoldsWhilePausedSeeksAndWraps)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("track-player");
	std::vector<float> tone;
	audiofixture::appendTone(&tone, 220.0, 0.5, 4.0);
	audiofixture::writeWav(folder + "/tone.wav", tone);
	setenv("SDL_AUDIODRIVER", "disk", 1);
	setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);

	std::string error;
	const std::unique_ptr<tools::live::SdlAudio> audio = tools::live::SdlAudio::start(&error);
	ASSERT_TRUE(audio) << error;
	const std::unique_ptr<tools::live::TrackPlayer> player =
		tools::live::TrackPlayer::open(*audio, folder + "/tone.wav", &error);
	ASSERT_TRUE(player) << error;
	EXPECT_NEAR(player->length(), 4.0, 1e-3);

	player->start();
	// Nothing is asked of the player meanwhile, as in a slow frame; the sound must not run dry.
	playFor(1.2);
	// Behind the clock by at most the device's buffer and a slow wake-up, never ahead of it.
	EXPECT_GT(player->position(), 0.9);
	EXPECT_LT(player->position(), 1.25);

	player->seek(2.5);
	EXPECT_NEAR(player->position(), 2.5, 1e-3) << "a seek is where the sound goes on from";
	player->setPaused(true);
	const double paused = player->position();
	playFor(0.3);
	EXPECT_EQ(player->position(), paused) << "paused, the position holds";

	player->setPaused(false);
	playFor(2.0);
	// 2.5 s and 2 s more wrap round the 4 s track to about 0.5 s.
	EXPECT_GT(player->position(), 0.1);
	EXPECT_LT(player->position(), 0.6);
}

}  // namespace
