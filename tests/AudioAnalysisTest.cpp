// What the renderer learns from a track: loudness per band, the tracker's beats and the grid
// fitted to them, on tracks the tests make themselves.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/audio/AudioAnalysis.h"
#include "tools/audio/AudioDecode.h"
#include "tools/audio/TrackCues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

using namespace tools::audio;

constexpr double kFrame = 1.0 / 30.0;  // seconds, the default frame rate's step

double nearestGridBeat(const BeatGrid& grid, double at)
{
	return grid.downbeat + std::round((at - grid.downbeat) / grid.period) * grid.period;
}

double nearestOf(const std::vector<double>& times, double at)
{
	double best = times.empty() ? 1e9 : times.front();
	for (double time : times) {
		if (std::abs(time - at) < std::abs(best - at))
			best = time;
	}
	return best;
}

// The whole path a user's file takes: written as WAV, decoded by ffmpeg, analysed.
TEST(TrackAnalysis, SilenceIsLowClicksAreLoudAndTheGridSitsOnTheClicks)
{
	const audiofixture::ClickTrack track;
	const std::string wav = scratchFolder("click-track") + "/clicks.wav";
	audiofixture::writeWav(wav, audiofixture::clickTrack(track));
	std::string error;
	const std::optional<AudioAnalysis> analysis = analyseAudioFile(wav, AudioBand::Bass, &error);
	ASSERT_TRUE(analysis) << error;
	EXPECT_NEAR(analysis->seconds, track.silence + track.loud, 1e-3);

	for (double at = 0.0; at < track.silence - 0.1; at += kFrame)
		ASSERT_LT(analysis->level.levelAt(at), 0.05f) << "silence at " << at << " s";
	// Within a frame the swell is up, and it stays up through the loud part; the kicks, the
	// loudest of the bass, reach 1.
	float loudest = 0.0f;
	for (double at = track.silence + kFrame; at < track.silence + track.loud - 0.1; at += kFrame) {
		ASSERT_GT(analysis->level.levelAt(at), 0.5f) << "tone at " << at << " s";
		loudest = std::max(loudest, analysis->level.levelAt(at));
	}
	EXPECT_GT(loudest, 0.95f);

	const std::vector<double> clicks = audiofixture::clickTimes(track);
	// Once the tracker has locked, every beat it reports is a click, within a frame (up to the
	// last click: a tracker also predicts the beat that would follow it).
	int locked = 0;
	for (double beat : analysis->beats) {
		if (beat < track.silence + 3.0 || beat > clicks.back() + kFrame)
			continue;
		++locked;
		EXPECT_NEAR(beat, nearestOf(clicks, beat), kFrame) << "tracked beat at " << beat << " s";
	}
	EXPECT_GE(locked, 8) << "the tracker locks within three seconds of the first click";

	ASSERT_TRUE(analysis->grid) << analysis->beats.size() << " beats tracked";
	const BeatGrid& grid = *analysis->grid;
	EXPECT_NEAR(grid.bpm(), track.bpm, 0.1);
	// The grid holds every click, the ones before the tracker locked too, closer than the
	// tracker's own beats (drawn to the onsets heard near them), and its downbeats are the
	// clicks with a kick.
	for (std::size_t c = 0; c < clicks.size(); ++c) {
		EXPECT_NEAR(nearestGridBeat(grid, clicks[c]), clicks[c], 0.01) << "click " << c;
		const double phase = grid.barPhaseAt(clicks[c]);
		const double fromBarStart = std::min(phase, 1.0 - phase) * kBeatsPerBar * grid.period;
		if (c % 4 == 0)
			EXPECT_LT(fromBarStart, kFrame) << "click " << c << " starts a bar; phase " << phase;
		else
			EXPECT_GT(fromBarStart, grid.period / 2) << "click " << c << " is inside a bar; phase " << phase;
	}
}

// The loudness of the chosen band alone drives the level: a track of three tones, each loud in
// one band only.
TEST(TrackAnalysis, EachBandHearsItsOwnPartOfTheSpectrum)
{
	std::vector<float> samples;
	audiofixture::appendTone(&samples, 60.0, 0.3, 2.0);
	audiofixture::appendTone(&samples, 900.0, 0.3, 2.0);
	audiofixture::appendTone(&samples, 8000.0, 0.3, 2.0);
	const double middles[] = { 1.0, 3.0, 5.0 };

	struct Case {
		AudioBand band;
		bool loud[3];
	};
	const Case cases[] = {
		{ AudioBand::All, { true, true, true } },
		{ AudioBand::Bass, { true, false, false } },
		{ AudioBand::Mid, { false, true, false } },
		{ AudioBand::Treble, { false, false, true } },
	};
	for (const Case& c : cases) {
		AudioAnalyser analyser(c.band, audiofixture::kRate);
		analyser.feed(samples.data(), samples.size());
		const AudioAnalysis analysis = analyser.finish();
		for (int part = 0; part < 3; ++part) {
			const float level = analysis.level.levelAt(middles[part]);
			if (c.loud[part])
				EXPECT_GT(level, 0.9f) << audioBandName(c.band) << ", part " << part;
			else
				EXPECT_LT(level, 0.25f) << audioBandName(c.band) << ", part " << part;
		}
	}
}

TEST(TrackAnalysis, GainScalesTheLevelWithinZeroToOne)
{
	std::vector<float> samples;
	audiofixture::appendTone(&samples, 60.0, 0.05, 1.0);
	audiofixture::appendTone(&samples, 60.0, 0.2, 1.0);
	AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate);
	analyser.feed(samples.data(), samples.size());
	const TrackCues half(analyser.finish(), CueOptions{ 0.5, std::nullopt, 0.0 });
	EXPECT_NEAR(half.levelAt(1.5), 0.5f, 0.05f);
	EXPECT_NEAR(half.levelAt(0.5), 0.125f, 0.03f);
	AudioAnalyser again(AudioBand::Bass, audiofixture::kRate);
	again.feed(samples.data(), samples.size());
	const TrackCues boosted(again.finish(), CueOptions{ 3.0, std::nullopt, 0.0 });
	EXPECT_FLOAT_EQ(boosted.levelAt(1.5), 1.0f);
	EXPECT_NEAR(boosted.levelAt(0.5), 0.75f, 0.1f);
}

TEST(TrackDecode, FilesThatAreNotSoundAreNamedInTheError)
{
	const std::string folder = scratchFolder("decode-errors");
	const std::string text = folder + "/notes.wav";
	std::FILE* file = std::fopen(text.c_str(), "w");
	ASSERT_NE(file, nullptr);
	std::fputs("not a sound file\n", file);
	std::fclose(file);

	struct Case {
		std::string path;
		const char* says;
	};
	const Case cases[] = {
		{ folder + "/missing.wav", "cannot read audio file" },
		{ folder, "is not a file" },
		{ text, "ffmpeg cannot decode" },
	};
	for (const Case& c : cases) {
		std::string error;
		EXPECT_FALSE(analyseAudioFile(c.path, AudioBand::Bass, &error)) << c.path;
		EXPECT_NE(error.find(c.says), std::string::npos) << error;
		EXPECT_NE(error.find(c.path), std::string::npos) << error;
	}
}

// Beat lists as a tracker gives them, against the grid they came from: 125 bpm, a beat at 0.3 s.
TEST(BeatGridFit, TempoAndPhaseComeBackFromRoughBeatLists)
{
	constexpr double kPeriod = 0.48;
	constexpr double kPhase = 0.3;
	struct Case {
		const char* name;
		double from;        // seconds: the first beat the tracker reported
		double to;
		double jitter;      // seconds, uniform either way
		double missing;     // part of the beats left out
		double strays;      // extra beats off the grid, per beat
		double wandering = 0.0;  // seconds at the start when the tracker follows a wrong tempo
	};
	const Case cases[] = {
		{ "clean", 0.3, 30.0, 0.0, 0.0, 0.0 },
		{ "jitter of 20 ms", 0.3, 30.0, 0.02, 0.0, 0.0 },
		{ "a third of the beats missing", 0.3, 30.0, 0.01, 0.33, 0.0 },
		{ "stray beats between", 0.3, 30.0, 0.01, 0.0, 0.15 },
		{ "tracker locked after 20 s", 20.0, 40.0, 0.01, 0.1, 0.0 },
		{ "five minutes", 4.0, 300.0, 0.015, 0.1, 0.05 },
		{ "a wrong tempo before the tracker locked", 3.0, 6.5, 0.01, 0.0, 0.0, 3.0 },
	};
	for (const Case& c : cases) {
		std::mt19937 random(7);
		std::uniform_real_distribution<double> unit(0.0, 1.0);
		std::vector<double> beats;
		// Before it locks a tracker may follow a tempo of its own, as aubio does for its first beats.
		for (double at = 1.2; at < c.wandering; at += kPeriod * 1.15)
			beats.push_back(at);
		for (double at = kPhase; at < c.to; at += kPeriod) {
			if (at < c.from - 1e-9)
				continue;
			if (unit(random) >= c.missing)
				beats.push_back(at + (unit(random) * 2.0 - 1.0) * c.jitter);
			if (unit(random) < c.strays)
				beats.push_back(at + kPeriod * (0.3 + 0.4 * unit(random)));
		}
		std::sort(beats.begin(), beats.end());
		const std::optional<BeatFit> fit = fitBeats(beats);
		ASSERT_TRUE(fit) << c.name;
		EXPECT_NEAR(fit->period, kPeriod, kPeriod * 0.002) << c.name;
		// Extended back to the start of the track, the grid still lands on the beats.
		const double backAtStart = fit->firstBeat - std::round((fit->firstBeat - kPhase) / fit->period) * fit->period;
		EXPECT_NEAR(backAtStart, kPhase, 0.01) << c.name;
		const double off = std::remainder(fit->firstBeat - kPhase, kPeriod);
		EXPECT_NEAR(off, 0.0, 0.01) << c.name;
	}
}

// What aubio reported for clicks every 0.5 s from 1.025 s: three beats at a tempo of its own
// before it locked on the fourth.
TEST(BeatGridFit, BeatsBeforeTheTrackerLockedAreLeftOut)
{
	const std::optional<BeatFit> fit = fitBeats({ 1.5873, 2.1402, 2.6930, 3.0245, 3.5198, 4.0151, 4.5265 });
	ASSERT_TRUE(fit);
	EXPECT_NEAR(fit->period, 0.5, 0.01);
	EXPECT_NEAR(std::remainder(fit->firstBeat - 1.025, fit->period), 0.0, 0.02);
	EXPECT_EQ(fit->beatsUsed, 4);
}

TEST(BeatGridFit, TooFewBeatsGiveNoGrid)
{
	EXPECT_FALSE(fitBeats({}));
	EXPECT_FALSE(fitBeats({ 1.0, 1.5, 2.0 }));
}

// The user's tempo keeps the tracked downbeat; the offset moves every beat.
TEST(TrackCuesTest, TempoAndOffsetMoveTheTrackedGrid)
{
	AudioAnalysis analysis;
	analysis.seconds = 20.0;
	analysis.grid = BeatGrid{ 0.5, 1.25 };
	struct Case {
		const char* name;
		CueOptions options;
		double at;
		float bpm;
		float phase;
	};
	const Case cases[] = {
		{ "tracked", CueOptions{}, 1.25 + 0.5, 120.0f, 0.25f },
		{ "before the first downbeat", CueOptions{}, 0.25, 120.0f, 0.5f },
		{ "tempo given", CueOptions{ 1.0, 60.0, 0.0 }, 1.25 + 2.0, 60.0f, 0.5f },
		{ "offset later", CueOptions{ 1.0, std::nullopt, 0.1 }, 1.35, 120.0f, 0.0f },
	};
	for (const Case& c : cases) {
		const TrackCues cues(analysis, c.options);
		const std::optional<BeatCue> cue = cues.beatAt(c.at);
		ASSERT_TRUE(cue) << c.name;
		EXPECT_FLOAT_EQ(cue->bpm, c.bpm) << c.name;
		EXPECT_NEAR(cue->barPhase, c.phase, 1e-4) << c.name;
	}
	analysis.grid.reset();
	EXPECT_FALSE(TrackCues(analysis, CueOptions{}).beatAt(1.0)) << "no beats and no tempo: no beat information";
	const std::optional<BeatCue> given = TrackCues(analysis, CueOptions{ 1.0, 90.0, 0.0 }).beatAt(0.0);
	ASSERT_TRUE(given);
	EXPECT_FLOAT_EQ(given->barPhase, 0.0f) << "a given tempo alone starts its bars with the track";
}

}  // namespace
