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
#include <thread>

namespace {

using namespace tools::audio;
using tools::BeatCue;
using tools::kBeatsPerBar;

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
	const std::optional<AudioAnalysis> analysis = analyseAudioFile(wav, AudioBand::Bass, TempoRange{}, &error);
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

// What the grid made of a generated track, beside the kicks it should sit on.
struct KickLanding {
	std::string name;
	double trueBpm = 0.0;
	double bpm = 0.0;          // 0: no grid
	double worst = 0.0;        // seconds from the grid to the furthest kick
	double worstBeat = 0.0;    // seconds from the furthest grid beat among the kicks to a kick
	bool downbeatsRight = false;
	double confidence = 0.0;
};

// Only the kicks at the grid's tempo count, if any are: a track that changes tempo gets the grid
// of one part.
KickLanding landOnKicks(const std::string& name, const audiofixture::HouseTrack& track, const TempoRange& tempos)
{
	const std::vector<float> samples = audiofixture::houseTrack(track);
	AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate, tempos);
	analyser.feed(samples.data(), samples.size());
	const AudioAnalysis analysis = analyser.finish();
	KickLanding landing{ name, track.bpm };
	landing.confidence = analysis.confidence;
	if (!analysis.grid)
		return landing;
	const BeatGrid& grid = *analysis.grid;
	landing.bpm = grid.bpm();
	const std::vector<double> kicks = audiofixture::houseKicks(track);
	const auto kickBpm = [&kicks](std::size_t k) {
		return 60.0 / (k + 1 < kicks.size() ? kicks[k + 1] - kicks[k] : kicks[k] - kicks[k - 1]);
	};
	bool anyAtItsTempo = false;
	for (std::size_t k = 0; k < kicks.size(); ++k)
		anyAtItsTempo = anyAtItsTempo || std::abs(kickBpm(k) - landing.bpm) <= landing.bpm * 0.01;
	landing.downbeatsRight = true;
	std::vector<double> counted;
	for (std::size_t k = 0; k < kicks.size(); ++k) {
		if (anyAtItsTempo && std::abs(kickBpm(k) - landing.bpm) > landing.bpm * 0.01)
			continue;
		if (anyAtItsTempo)
			landing.trueBpm = kickBpm(k);
		counted.push_back(kicks[k]);
		const double number = std::round((kicks[k] - grid.downbeat) / grid.period);
		landing.worst = std::max(landing.worst, std::abs(grid.downbeat + number * grid.period - kicks[k]));
		const long inBar = ((static_cast<long>(number) % kBeatsPerBar) + kBeatsPerBar) % kBeatsPerBar;
		if (k % kBeatsPerBar == 0 && inBar != 0)
			landing.downbeatsRight = false;
	}
	// And the other way: no beat of the grid falls between the kicks it spans.
	for (double at = nearestGridBeat(grid, counted.front()); at <= counted.back() + grid.period / 2; at += grid.period)
		landing.worstBeat = std::max(landing.worstBeat, std::abs(nearestOf(counted, at) - at));
	return landing;
}

// House tracks as a DJ plays them, made in the test: the grid's tempo is the kicks' tempo, every
// beat of it lands on a kick, every kick on a beat, and every bar starts on the bar's first
// kick, whatever silence or intro comes first, whatever the bass, hats, claps and voice do
// between the kicks and whatever --bpm-range holds the kicks' tempo; and the tracker is sure
// enough of each that the render has no warning to give.
TEST(BeatGridOnKicks, HouseTracksAtEveryLeadInAndTempo)
{
	struct Case {
		std::string name;
		audiofixture::HouseTrack track;
		bool mayWarn = false;
		TempoRange tempos{};
	};
	std::vector<Case> cases;
	const auto named = [](double bpm, const std::string& what) {
		char text[80];
		std::snprintf(text, sizeof text, "%.0f bpm, %s", bpm, what.c_str());
		return std::string(text);
	};
	for (double bpm : { 90.0, 100.0, 124.0, 140.0, 174.0 }) {
		for (int tenths = 0; tenths <= 25; ++tenths) {
			audiofixture::HouseTrack track;
			track.bpm = bpm;
			track.leadIn = tenths / 10.0;
			track.drumSeconds = 12.0;
			char silence[40];
			std::snprintf(silence, sizeof silence, "%.1f s of silence", track.leadIn);
			cases.push_back({ named(bpm, silence), track });
		}
	}
	audiofixture::HouseTrack track;
	track.leadIn = 1.3;
	track.drumSeconds = 12.0;
	const auto add = [&cases, &named](const audiofixture::HouseTrack& variant, const std::string& what,
						 bool mayWarn = false) { cases.push_back({ named(variant.bpm, what), variant, mayWarn }); };
	for (const audiofixture::HouseTrack& variant :
		{ track, [&] { auto t = track; t.bpm = 100.0; t.leadIn = 0.3; return t; }() }) {
		auto intro = variant;
		intro.introBars = 2;
		add(intro, "two bars of pad and voice first");
		auto loud = variant;
		loud.bassLevel = 0.35;
		add(loud, "a bass line nearly as loud as the kicks");
		auto plain = variant;
		plain.bass = false;
		add(plain, "no bass");
		plain = variant;
		plain.hats = false;
		add(plain, "no hi-hats");
		plain = variant;
		plain.claps = false;
		add(plain, "no claps");
		plain = variant;
		plain.voice = false;
		add(plain, "no pad or voice");
	}
	{
		auto loud = track;
		loud.bpm = 90.0;
		loud.bassLevel = 0.35;
		add(loud, "a bass line nearly as loud as the kicks");
		auto change = track;
		change.bpm = 120.0;
		change.laterBpm = 128.0;
		change.drumSeconds = 16.0;
		add(change, "then 128 bpm", true);
	}
	// A long intro of pad and voice alone, where the tracker follows the syllables at four-thirds
	// of the tempo and hears more beats than in the drums after it.
	for (double bpm : { 100.0, 124.0, 140.0 }) {
		auto intro = track;
		intro.bpm = bpm;
		intro.leadIn = 1.0;
		intro.introBars = 6;
		add(intro, "six bars of pad and voice first");
	}
	{
		auto intro = track;
		intro.leadIn = 1.0;
		intro.introBars = 8;
		add(intro, "eight bars of pad and voice first");
		intro.drumSeconds = 24.0;
		add(intro, "eight bars of pad and voice, then 24 s of drums");
		cases.push_back({ named(intro.bpm, "eight bars of intro, 24 s of drums, --bpm-range 100:140"), intro, false,
			{ 100.0, 140.0 } });
		intro.introBars = 6;
		intro.drumSeconds = 12.0;
		cases.push_back({ named(intro.bpm, "six bars of intro, --bpm-range 100:140"), intro, false, { 100.0, 140.0 } });
	}

	// Two at a time: the machine's two cores, each case an independent analysis.
	std::vector<KickLanding> landings(cases.size());
	std::vector<std::thread> workers;
	for (std::size_t first = 0; first < 2; ++first) {
		workers.emplace_back([&cases, &landings, first] {
			for (std::size_t c = first; c < cases.size(); c += 2)
				landings[c] = landOnKicks(cases[c].name, cases[c].track, cases[c].tempos);
		});
	}
	for (std::thread& worker : workers)
		worker.join();

	for (std::size_t c = 0; c < cases.size(); ++c) {
		const KickLanding& landing = landings[c];
		ASSERT_GT(landing.bpm, 0.0) << landing.name << ": no grid";
		EXPECT_NEAR(landing.bpm, landing.trueBpm, landing.trueBpm * 0.01) << landing.name;
		EXPECT_LT(landing.worst, 0.02) << landing.name << ": a kick this far from the grid";
		EXPECT_LT(landing.worstBeat, 0.02) << landing.name << ": a grid beat this far from the kicks";
		EXPECT_GE(landing.bpm, cases[c].tempos.slowest) << landing.name << ": below --bpm-range";
		EXPECT_LE(landing.bpm, cases[c].tempos.fastest) << landing.name << ": above --bpm-range";
		EXPECT_TRUE(landing.downbeatsRight) << landing.name << ": a bar starts off its first kick";
		if (!cases[c].mayWarn) {
			EXPECT_GE(landing.confidence, kLowConfidence) << landing.name << ": the render would warn";
		}
	}
}

// A --bpm-range that holds a half or a double of the kicks' tempo gets it; one that holds neither
// the kicks' tempo nor its half gets a faster tempo with a beat on every kick, or no grid, never
// a tempo outside it or one whose beats fall between the kicks, and the render says why.
TEST(BeatGridOnKicks, ARangeWithoutTheKicksTempoIsHonouredAndSaysSo)
{
	audiofixture::HouseTrack track;
	track.leadIn = 1.0;
	track.introBars = 6;
	struct Case {
		const char* name;
		TempoRange tempos;
		double bpm;  // 0: no grid
		bool warns;
	};
	const Case cases[] = {
		{ "the kicks' tempo in range", { 100.0, 140.0 }, 124.0, false },
		{ "only half time in range", { 40.0, 80.0 }, 62.0, false },
		{ "only double time in range", { 200.0, 300.0 }, 248.0, true },
		{ "no tempo of the kicks in range", { 130.0, 180.0 }, 0.0, true },
	};
	const std::vector<float> samples = audiofixture::houseTrack(track);
	const std::vector<double> kicks = audiofixture::houseKicks(track);
	for (const Case& c : cases) {
		AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate, c.tempos);
		analyser.feed(samples.data(), samples.size());
		const TrackCues cues(analyser.finish(), CueOptions{});
		const std::optional<std::string> warning = cues.rangeWarning();
		EXPECT_EQ(warning.has_value(), c.warns) << c.name << ": " << warning.value_or("no warning");
		if (warning) {
			EXPECT_NE(warning->find("124.0 bpm"), std::string::npos) << c.name << ": " << *warning;
			EXPECT_NE(warning->find("--bpm-range"), std::string::npos) << c.name << ": " << *warning;
		}
		if (c.bpm == 0.0) {
			EXPECT_FALSE(cues.grid()) << c.name << ": " << cues.grid()->bpm() << " bpm";
			continue;
		}
		ASSERT_TRUE(cues.grid()) << c.name;
		const BeatGrid& grid = *cues.grid();
		EXPECT_NEAR(grid.bpm(), c.bpm, c.bpm * 0.01) << c.name;
		EXPECT_GE(grid.bpm(), c.tempos.slowest) << c.name;
		EXPECT_LE(grid.bpm(), c.tempos.fastest) << c.name;
		// Every kick on a beat, or, at half time, on a beat or halfway between.
		const BeatGrid kicksApart = c.bpm < track.bpm ? grid.withBpm(grid.bpm() * 2.0) : grid;
		for (std::size_t k = 0; k < kicks.size(); ++k)
			EXPECT_NEAR(nearestGridBeat(kicksApart, kicks[k]), kicks[k], 0.02) << c.name << ", kick " << k;
	}
	// A tempo given by hand needs no range.
	AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate, TempoRange{ 130.0, 180.0 });
	analyser.feed(samples.data(), samples.size());
	EXPECT_FALSE(TrackCues(analyser.finish(), CueOptions{ 1.0, 124.0, 0.0, std::nullopt }).rangeWarning());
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
	const TrackCues half(analyser.finish(), CueOptions{ 0.5, std::nullopt, 0.0, std::nullopt });
	EXPECT_NEAR(half.levelAt(1.5), 0.5f, 0.05f);
	EXPECT_NEAR(half.levelAt(0.5), 0.125f, 0.03f);
	AudioAnalyser again(AudioBand::Bass, audiofixture::kRate);
	again.feed(samples.data(), samples.size());
	const TrackCues boosted(again.finish(), CueOptions{ 3.0, std::nullopt, 0.0, std::nullopt });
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
		EXPECT_FALSE(analyseAudioFile(c.path, AudioBand::Bass, TempoRange{}, &error)) << c.path;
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

// Transients as the bass and treble bands hear a house groove at 120 bpm: a kick on every beat
// from `firstKick` (as strong as `kickOnOne` on the first beat of each bar, 1 on the others), a
// bass note at 0.4 of a kick on every offbeat, and, when `claps`, a clap on the second and fourth
// beats among hi-hats on the offbeats.
Strikes grooveStrikes(double firstKick, bool claps, double kickOnOne = 1.0)
{
	Strikes strikes;
	for (int beat = 0; beat < 24; ++beat) {
		const double at = firstKick + beat * 0.5;
		strikes.kicks.push_back({ at, beat % kBeatsPerBar == 0 ? kickOnOne : 1.0 });
		strikes.kicks.push_back({ at + 0.25, 0.4 });
		if (claps && beat % 2 == 1)
			strikes.backbeats.push_back({ at, 1.0 });
		strikes.backbeats.push_back({ at + 0.25, 0.8 });
	}
	return strikes;
}

// Every tempo the tracker can mistake for the kicks' comes back to the kicks' own, at their
// phase: the offbeats, double time, half time, the three-against-two either way, and a tempo of
// its own that no ratio brings back. A range that leaves the kicks' tempo and its halves out
// gets a faster one with a beat on every kick, or none, never one with beats between the kicks;
// and says which it left out.
TEST(KickGridFit, TheTrackersWrongTemposAndPhasesComeBackToTheKicks)
{
	const Strikes strikes = grooveStrikes(1.0, true);
	struct Case {
		const char* name;
		BeatFit tracked;
		TempoRange range;
		double period;          // what the grid must take; 0: none
		double leftOut = 0.0;   // the period the range must be said to leave out; 0: none
	};
	const Case cases[] = {
		{ "on the offbeats", { 0.5, 1.25, 20 }, {}, 0.5 },
		{ "double time", { 0.25, 1.25, 40 }, { 70.0, 260.0 }, 0.5 },
		{ "half time", { 1.0, 1.0, 10 }, {}, 0.5 },
		{ "two-thirds of the tempo", { 0.75, 1.25, 14 }, {}, 0.5 },
		{ "three-halves of the tempo", { 1.0 / 3.0, 1.0, 30 }, {}, 0.5 },
		{ "four-thirds of the tempo", { 0.375, 1.1, 30 }, {}, 0.5 },
		{ "no tracked tempo", { 0.0, 0.0, 0 }, {}, 0.5 },
		{ "four-thirds, a range that leaves it out", { 0.375, 1.1, 30 }, { 100.0, 140.0 }, 0.5 },
		{ "a range that leaves only half time", { 0.5, 1.0, 20 }, { 40.0, 80.0 }, 1.0 },
		{ "a range that leaves only double time", { 0.5, 1.0, 20 }, { 200.0, 300.0 }, 0.25, 0.5 },
		{ "a range that leaves only four-thirds", { 0.375, 1.1, 30 }, { 150.0, 170.0 }, 0.0, 0.5 },
		{ "a range that leaves no tempo", { 0.5, 1.0, 20 }, { 150.0, 160.0 }, 0.0, 0.5 },
	};
	for (const Case& c : cases) {
		const KickFit fit = fitKicks(c.tracked, strikes.kicks, c.range);
		if (c.leftOut > 0.0) {
			ASSERT_TRUE(fit.periodLeftOut) << c.name;
			EXPECT_NEAR(*fit.periodLeftOut, c.leftOut, 1e-4) << c.name;
		} else {
			EXPECT_FALSE(fit.periodLeftOut) << c.name;
		}
		if (c.period == 0.0) {
			EXPECT_FALSE(fit.fit) << c.name << ": " << (fit.fit ? 60.0 / fit.fit->period : 0.0) << " bpm";
			continue;
		}
		ASSERT_TRUE(fit.fit) << c.name;
		EXPECT_NEAR(fit.fit->period, c.period, 1e-4) << c.name;
		EXPECT_NEAR(std::remainder(fit.fit->firstBeat - 1.0, fit.fit->period), 0.0, 1e-3) << c.name;
	}
	EXPECT_FALSE(fitKicks({ 0.5, 1.0, 20 }, {}, {}).fit) << "no kicks";
}

// The bar starts on a kick the music accents, else on the first kick the claps leave free.
TEST(KickGridFit, BarsStartOnTheFirstKickTheBackbeatLeavesFree)
{
	struct Case {
		const char* name;
		Strikes strikes;
		double downbeat;  // a time that must start a bar
	};
	const Case cases[] = {
		{ "claps on 2 and 4, music from beat 1", grooveStrikes(1.0, true), 1.0 },
		// The first kick falls on a clap: music that starts on the fourth beat leads into the bar.
		{ "claps on 2 and 4, music from beat 4", [] {
			 Strikes s = grooveStrikes(1.0, true);
			 s.kicks.insert(s.kicks.begin(), { 0.5, 1.0 });
			 s.backbeats.insert(s.backbeats.begin(), { 0.5, 1.0 });
			 return s;
		 }(), 1.0 },
		{ "no claps, a louder kick on 1", [] {
			 Strikes s = grooveStrikes(1.0, false, 2.0);
			 s.kicks.insert(s.kicks.begin(), { 0.5, 1.0 });
			 return s;
		 }(), 1.0 },
		{ "no claps, no accent", grooveStrikes(1.5, false), 1.5 },
	};
	for (const Case& c : cases) {
		// The fit starts a beat late, so the answer is not where it already was.
		const BeatGrid grid = placeBars(BeatFit{ 0.5, 2.0, 20 }, c.strikes);
		EXPECT_DOUBLE_EQ(grid.period, 0.5) << c.name;
		const double fromBarStart = std::remainder(grid.downbeat - c.downbeat, grid.period * kBeatsPerBar);
		EXPECT_NEAR(fromBarStart, 0.0, 1e-9) << c.name << ": downbeat at " << grid.downbeat;
	}
}

// The user's tempo is placed on the kicks as the tracked one is, or keeps the tracked downbeat
// where no kicks were heard; --first-beat places the grid by hand; the offset moves every beat.
TEST(TrackCuesTest, TempoFirstBeatAndOffsetMoveTheTrackedGrid)
{
	AudioAnalysis analysis;
	analysis.seconds = 20.0;
	analysis.grid = BeatGrid{ 0.5, 1.25 };
	AudioAnalysis withKicks = analysis;
	withKicks.strikes = grooveStrikes(1.0, true);
	struct Case {
		const char* name;
		const AudioAnalysis* analysis;
		CueOptions options;
		double at;
		float bpm;
		float phase;
	};
	const Case cases[] = {
		{ "tracked", &analysis, CueOptions{}, 1.25 + 0.5, 120.0f, 0.25f },
		{ "before the first downbeat", &analysis, CueOptions{}, 0.25, 120.0f, 0.5f },
		{ "tempo given, no kicks", &analysis, CueOptions{ 1.0, 60.0, 0.0, std::nullopt }, 1.25 + 2.0, 60.0f, 0.5f },
		{ "tempo given, on the kicks", &withKicks, CueOptions{ 1.0, 120.0, 0.0, std::nullopt }, 1.0 + 2.0, 120.0f, 0.0f },
		{ "first beat given", &withKicks, CueOptions{ 1.0, std::nullopt, 0.0, 0.75 }, 0.75 + 1.0, 120.0f, 0.5f },
		{ "tempo and first beat given", &withKicks, CueOptions{ 1.0, 100.0, 0.0, 0.3 }, 0.3 + 1.2, 100.0f, 0.5f },
		{ "offset later", &analysis, CueOptions{ 1.0, std::nullopt, 0.1, std::nullopt }, 1.35, 120.0f, 0.0f },
		{ "first beat and offset", &analysis, CueOptions{ 1.0, std::nullopt, -0.1, 0.75 }, 0.65, 120.0f, 0.0f },
	};
	for (const Case& c : cases) {
		const TrackCues cues(*c.analysis, c.options);
		const std::optional<BeatCue> cue = cues.beatAt(c.at);
		ASSERT_TRUE(cue) << c.name;
		EXPECT_FLOAT_EQ(cue->bpm, c.bpm) << c.name;
		EXPECT_NEAR(std::remainder(cue->barPhase - c.phase, 1.0), 0.0, 1e-4) << c.name;
	}
	analysis.grid.reset();
	EXPECT_FALSE(TrackCues(analysis, CueOptions{}).beatAt(1.0)) << "no beats and no tempo: no beat information";
	EXPECT_FALSE(TrackCues(analysis, CueOptions{ 1.0, std::nullopt, 0.0, 2.0 }).beatAt(1.0))
		<< "a first beat without a tempo: no beat information";
	const std::optional<BeatCue> given = TrackCues(analysis, CueOptions{ 1.0, 90.0, 0.0, std::nullopt }).beatAt(0.0);
	ASSERT_TRUE(given);
	EXPECT_FLOAT_EQ(given->barPhase, 0.0f) << "a given tempo alone starts its bars with the track";
}

}  // namespace
