// What the renderer learns from a track, decoded and analysed whole: loudness per band, and the
// beats and bars, on tracks the tests make themselves.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/audio/AudioAnalysis.h"
#include "tools/audio/AudioDecode.h"
#include "tools/audio/TrackCues.h"
#include "tools/audio/TrackReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <thread>

namespace {

using namespace tools::audio;
using tools::BeatCue;
using tools::kBeatsPerBar;

constexpr double kFrame = 1.0 / 30.0;  // seconds, the default frame rate's step

// The analysis of the file at `path` as every command reads a track, with the default options.
std::optional<AudioAnalysis> analysedFile(const std::string& path, std::string* error)
{
	AudioOptions options;
	options.file = path;
	const std::optional<TrackReading> reading = readTrack(options, std::nullopt, error);
	return reading ? std::optional<AudioAnalysis>(reading->cues.analysis()) : std::nullopt;
}

double nearestGridBeat(const BeatGrid& grid, double at)
{
	return grid.secondsAt(std::round(grid.beatAt(at)));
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
	const std::optional<AudioAnalysis> analysis = analysedFile(wav, &error);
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
	const BeatGrid& grid = analysis->song.grid;
	EXPECT_NEAR(grid.typicalBpm(), track.bpm, 0.5);
	// The grid holds every click, and carries on at their tempo over the silence before them;
	// its downbeats are the clicks with a kick.
	for (std::size_t c = 0; c < clicks.size(); ++c) {
		EXPECT_NEAR(nearestGridBeat(grid, clicks[c]), clicks[c], 0.01) << "click " << c;
		const double phase = grid.barPhaseAt(clicks[c]);
		const double fromBarStart = std::min(phase, 1.0 - phase) * kBeatsPerBar * 60.0 / track.bpm;
		if (c % 4 == 0)
			EXPECT_LT(fromBarStart, kFrame) << "click " << c << " starts a bar; phase " << phase;
		else
			EXPECT_GT(fromBarStart, 30.0 / track.bpm) << "click " << c << " is inside a bar; phase " << phase;
	}
	EXPECT_NEAR(grid.bpmAt(1.0), track.bpm, track.bpm * 0.01) << "before the first click";
	EXPECT_GE(analysis->song.confidence, kLowConfidence);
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
	double worstTempo = 0.0;   // the largest share by which the grid's tempo at a kick is off the kicks'

};

// Every kick against the grid, at the grid's tempo there: a track that changes tempo is
// followed through the change.
KickLanding landOnKicks(const std::string& name, const audiofixture::HouseTrack& track, const TempoRange& tempos)
{
	const std::vector<float> samples = audiofixture::houseTrack(track);
	AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate, BeatOptions{ tempos, kBeatsPerBar, std::nullopt });
	analyser.feed(samples.data(), samples.size());
	const AudioAnalysis analysis = analyser.finish();
	KickLanding landing{ name, track.bpm };
	landing.confidence = analysis.song.confidence;
	const BeatGrid& grid = analysis.song.grid;
	const std::vector<double> kicks = audiofixture::houseKicks(track);
	landing.bpm = grid.bpmAt(kicks[kicks.size() / 4]);
	landing.trueBpm = 60.0 / (kicks[kicks.size() / 4 + 1] - kicks[kicks.size() / 4]);
	landing.downbeatsRight = true;
	for (std::size_t k = 0; k < kicks.size(); ++k) {
		const double number = std::round(grid.beatAt(kicks[k]));
		landing.worst = std::max(landing.worst, std::abs(grid.secondsAt(number) - kicks[k]));
		const long inBar = ((static_cast<long>(number) % kBeatsPerBar) + kBeatsPerBar) % kBeatsPerBar;
		if (k % kBeatsPerBar == 0 && inBar != 0)
			landing.downbeatsRight = false;
		// The grid's tempo at each kick is the kicks' own there.
		if (k + 1 < kicks.size()) {
			const double kickBpm = 60.0 / (kicks[k + 1] - kicks[k]);
			landing.worstTempo = std::max(landing.worstTempo, std::abs(grid.bpmAt(kicks[k] + 0.01) / kickBpm - 1.0));
		}
	}
	// And the other way: no beat of the grid falls between the kicks it spans.
	for (const GridBeat& beat : grid.beatsBetween(kicks.front() - 0.01, kicks.back() + 0.01))
		landing.worstBeat = std::max(landing.worstBeat, std::abs(nearestOf(kicks, beat.seconds) - beat.seconds));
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
		EXPECT_LT(landing.worstTempo, 0.02) << landing.name << ": the grid's tempo at a kick this far off";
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

// Styles the house tracks lack, as a band plays them: a rock beat (kick on one and three, snare on
// two and four, hats on the eighths) at a slow, a middling and a fast tempo, under the default
// range and a range that holds the tempo near its top; a waltz counted in three; and a band
// that speeds up. The grid takes the tempo the drums keep, not half of it, puts every beat within
// 25 ms of its drum, follows the speeding band beat by beat, and starts the bars on the kick.
TEST(BeatGridOnDrums, RockWaltzAndABandThatSpeedsUp)
{
	struct Case {
		const char* name;
		audiofixture::RockTrack track;
		TempoRange tempos;
	};
	const auto rock = [](double bpm, int beatsPerBar = 4, double laterBpm = 0.0) {
		audiofixture::RockTrack track;
		track.bpm = bpm;
		track.leadIn = 0.7;
		track.drumSeconds = 14.0;
		track.beatsPerBar = beatsPerBar;
		track.laterBpm = laterBpm;
		return track;
	};
	const Case cases[] = {
		{ "rock at 100 bpm", rock(100.0), {} },
		{ "rock at 140 bpm", rock(140.0), {} },
		{ "rock at 165 bpm", rock(165.0), {} },
		{ "rock at 140 bpm, --bpm-range 105:197", rock(140.0), { 105.0, 197.0 } },
		{ "a waltz at 160 bpm", rock(160.0, 3), {} },
		{ "rock speeding up from 120 to 136 bpm", rock(120.0, 4, 136.0), {} },
	};
	struct Landing {
		double worst = 0.0;  // seconds from a drum to its beat
		double bpm = 0.0;    // at the first drum
		bool barsRight = true;
	};
	std::vector<Landing> landings(std::size(cases));
	std::vector<std::thread> workers;
	for (std::size_t first = 0; first < 2; ++first) {
		workers.emplace_back([&cases, &landings, first] {
			for (std::size_t c = first; c < std::size(cases); c += 2) {
				const audiofixture::RockTrack& track = cases[c].track;
				const std::vector<float> samples = audiofixture::rockTrack(track);
				AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate, BeatOptions{ cases[c].tempos, track.beatsPerBar, std::nullopt });
				analyser.feed(samples.data(), samples.size());
				const BeatGrid grid = analyser.finish().song.grid;
				const std::vector<double> drums = audiofixture::rockBeats(track);
				Landing& landing = landings[c];
				landing.bpm = grid.bpmAt(drums.front() + 0.01);
				for (std::size_t d = 0; d < drums.size(); ++d) {
					const double number = std::round(grid.beatAt(drums[d]));
					landing.worst = std::max(landing.worst, std::abs(grid.secondsAt(number) - drums[d]));
					const long inBar = ((static_cast<long>(number) % track.beatsPerBar) + track.beatsPerBar) % track.beatsPerBar;
					if ((d % static_cast<std::size_t>(track.beatsPerBar) == 0) != (inBar == 0))
						landing.barsRight = false;
				}
			}
		});
	}
	for (std::thread& worker : workers)
		worker.join();
	for (std::size_t c = 0; c < std::size(cases); ++c) {
		EXPECT_NEAR(landings[c].bpm, cases[c].track.bpm, cases[c].track.bpm * 0.02) << cases[c].name;
		EXPECT_LT(landings[c].worst, 0.025) << cases[c].name << ": a drum this far from its beat";
		EXPECT_TRUE(landings[c].barsRight) << cases[c].name << ": a bar starts off the kick";
	}
}

// A --bpm-range is a window on the levels of the beat: one that holds the kicks' tempo, its half
// or its double gets it without a word; one that holds none of its levels still gets a grid, in
// range, and the render says why it fits less well.
TEST(BeatGridOnKicks, ARangeIsAWindowOnTheLevelsOfTheBeat)
{
	audiofixture::HouseTrack track;
	track.leadIn = 1.0;
	track.introBars = 6;
	struct Case {
		const char* name;
		TempoRange tempos;
		double bpm;  // 0: any tempo in range
		bool warns;
	};
	const Case cases[] = {
		{ "the kicks' tempo in range", { 100.0, 140.0 }, 124.0, false },
		{ "only half time in range", { 40.0, 80.0 }, 62.0, false },
		{ "only double time in range", { 200.0, 300.0 }, 248.0, false },
		{ "the range is the tempo", { 124.0, 125.0 }, 124.0, false },
		{ "no level of the kicks in range", { 130.0, 180.0 }, 0.0, true },
	};
	const std::vector<float> samples = audiofixture::houseTrack(track);
	const std::vector<double> kicks = audiofixture::houseKicks(track);
	for (const Case& c : cases) {
		AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate, BeatOptions{ c.tempos, kBeatsPerBar, std::nullopt });
		analyser.feed(samples.data(), samples.size());
		const TrackCues cues(analyser.finish(), CueOptions{});
		const std::optional<std::string> warning = cues.rangeWarning();
		EXPECT_EQ(warning.has_value(), c.warns) << c.name << ": " << warning.value_or("no warning");
		if (warning) {
			EXPECT_NE(warning->find("124.0 bpm"), std::string::npos) << c.name << ": " << *warning;
			EXPECT_NE(warning->find("--bpm-range"), std::string::npos) << c.name << ": " << *warning;
		}
		const BeatGrid& grid = cues.grid();
		const double bpm = grid.typicalBpm();
		EXPECT_GE(bpm, c.tempos.slowest * 0.999) << c.name;
		EXPECT_LE(bpm, c.tempos.fastest * 1.001) << c.name;
		if (c.bpm == 0.0)
			continue;
		EXPECT_NEAR(bpm, c.bpm, c.bpm * 0.01) << c.name;
		// Every kick on a beat, or, at half time, on a beat or halfway between.
		for (std::size_t k = 0; k < kicks.size(); ++k) {
			const double beats = grid.beatAt(kicks[k]) * (c.bpm < track.bpm ? 2.0 : 1.0);
			EXPECT_NEAR(beats, std::round(beats), 0.02 * c.bpm / 60.0) << c.name << ", kick " << k;
		}
	}
	// A tempo given by hand needs no range.
	AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate, BeatOptions{ TempoRange{ 130.0, 180.0 }, kBeatsPerBar, std::nullopt });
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
		EXPECT_FALSE(analysedFile(c.path, &error)) << c.path;
		EXPECT_NE(error.find(c.says), std::string::npos) << error;
		EXPECT_NE(error.find(c.path), std::string::npos) << error;
	}
}

}  // namespace
