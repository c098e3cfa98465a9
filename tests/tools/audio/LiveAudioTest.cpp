// A live input's analysis, fed a generated house groove in capture-sized pieces as a sound card
// would: silence, then drums. Its Audio Level is the renderer's for the same sound (the same
// band, window, attack and release, only the window trails), and its tempo settles on the
// groove's.

#include "AudioFixture.h"

#include "tools/audio/LiveTempo.h"
#include "tools/audio/Loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kPiece = 512;  // one capture buffer
constexpr double kLeadIn = 3.0;

audiofixture::HouseTrack steadyGroove(double bpm)
{
	audiofixture::HouseTrack track;
	track.bpm = bpm;
	track.leadIn = kLeadIn;
	track.drumSeconds = 24.0;
	track.voice = false;
	return track;
}

TEST(LiveLoudness, SilentUntilTheDrumsThenTheRenderersLevel)
{
	const std::vector<float> samples = audiofixture::houseTrack(steadyGroove(124.0));
	tools::audio::LoudnessMeter whole(tools::audio::AudioBand::Bass, audiofixture::kRate);
	whole.feed(samples.data(), samples.size());
	const tools::audio::LoudnessEnvelope rendered = whole.envelope();

	tools::audio::LiveLoudness live(tools::audio::AudioBand::Bass, audiofixture::kRate);
	const double trailing = 0.025;  // half the RMS window: the live level hears a swell that much later
	double worst = 0.0;
	for (std::size_t at = 0; at + kPiece <= samples.size(); at += kPiece) {
		live.feed(samples.data() + at, kPiece);
		const double seconds = static_cast<double>(at + kPiece) / audiofixture::kRate;
		if (seconds < kLeadIn - 0.01) {
			ASSERT_EQ(live.level(), 0.0f) << "silence at " << seconds << " s";
		} else if (seconds > kLeadIn + 4.0) {  // the live sense of "loud" has heard a few bars
			worst = std::max(worst, static_cast<double>(std::fabs(live.level() - rendered.levelAt(seconds - trailing))));
		}
	}
	EXPECT_LT(worst, 0.1) << "the live level strays from the rendered one";
	EXPECT_GT(live.level(2.0), live.level()) << "--audio-gain scales it";
}

TEST(LiveTempo, SettlesOnTheGroovesTempoAndCountsBars)
{
	for (const double bpm : { 120.0, 128.0 }) {
		const std::vector<float> samples = audiofixture::houseTrack(steadyGroove(bpm));
		tools::audio::LiveTempo tempo(audiofixture::kRate);
		for (std::size_t at = 0; at + kPiece <= samples.size(); at += kPiece) {
			tempo.feed(samples.data() + at, kPiece);
			if (tempo.heardSeconds() < kLeadIn) {
				ASSERT_FALSE(tempo.beatAt(tempo.heardSeconds())) << "a beat in silence";
				ASSERT_EQ(tempo.confidence(), 0.0) << "confidence in silence";
			}
		}
		EXPECT_NEAR(tempo.bpm(), bpm, bpm * 0.005) << bpm;
		EXPECT_GT(tempo.confidence(), 0.3) << bpm;
		const std::optional<tools::BeatCue> beat = tempo.beatAt(tempo.heardSeconds());
		ASSERT_TRUE(beat);
		EXPECT_FLOAT_EQ(beat->bpm, static_cast<float>(tempo.bpm()));
		// A beat later, the bar is a quarter on.
		const std::optional<tools::BeatCue> next = tempo.beatAt(tempo.heardSeconds() + 60.0 / tempo.bpm());
		EXPECT_NEAR(std::fmod(next->barPhase - beat->barPhase + 1.0f, 1.0f), 0.25f, 1e-4f);
	}
}

// Drums as a listener meets them, some after an intro whose voice sings across the beat at
// four-thirds of it: a few seconds of drums, and the tempo is theirs and stays so, and the beats
// and the bars fall on theirs.
TEST(LiveTempo, SettlesWithinAFewSecondsOfDrums)
{
	constexpr double kSettled = 4.5;  // seconds of drums
	struct Case {
		const char* name;
		double bpm;
		std::vector<float> samples;
		std::vector<double> beats;  // the drums' beats, from the first
	};
	audiofixture::HouseTrack house;
	house.bpm = 124.0;
	house.leadIn = 1.0;
	house.drumSeconds = 10.0;
	audiofixture::HouseTrack intro = house;
	intro.introBars = 4;
	audiofixture::RockTrack rock;
	rock.bpm = 140.0;
	rock.leadIn = 1.0;
	rock.drumSeconds = 10.0;
	const Case cases[] = {
		{ "house at 124", house.bpm, audiofixture::houseTrack(house), audiofixture::houseKicks(house) },
		{ "house after four bars of pad and voice", intro.bpm, audiofixture::houseTrack(intro), audiofixture::houseKicks(intro) },
		{ "rock at 140", rock.bpm, audiofixture::rockTrack(rock), audiofixture::rockBeats(rock) },
	};
	for (const Case& c : cases) {
		tools::audio::LiveTempo tempo(audiofixture::kRate);
		const double settled = c.beats.front() + kSettled;
		double worstBpm = 0.0, worstBeat = 0.0;
		for (std::size_t at = 0; at + kPiece <= c.samples.size(); at += kPiece) {
			tempo.feed(c.samples.data() + at, kPiece);
			const double now = tempo.heardSeconds();
			if (now < settled || now >= c.beats.back())
				continue;
			worstBpm = std::max(worstBpm, std::fabs(tempo.bpm() / c.bpm - 1.0));
			// How far into its bar the bar phase says `now` is, against the drums' beats (each
			// fixture's first starts a bar).
			const auto next = std::upper_bound(c.beats.begin(), c.beats.end(), now);
			const long before = next - c.beats.begin() - 1;
			const double inBar = static_cast<double>(before % tools::kBeatsPerBar)
				+ (now - *(next - 1)) / (*next - *(next - 1));
			const std::optional<tools::BeatCue> cue = tempo.beatAt(now);
			ASSERT_TRUE(cue) << c.name << " at " << now << " s";
			const double off = cue->barPhase * tools::kBeatsPerBar - inBar;
			worstBeat = std::max(worstBeat, std::fabs(off - tools::kBeatsPerBar * std::round(off / tools::kBeatsPerBar)));
		}
		EXPECT_LT(worstBpm, 0.02) << c.name << ": the tempo strays after " << kSettled << " s of drums";
		EXPECT_LT(worstBeat, 0.1) << c.name << ": the bar away from the drums' (in beats)";
		EXPECT_GT(tempo.confidence(), 0.3) << c.name;
	}
}

}  // namespace
