// Sound no analysis should believe: samples that are not numbers, a constant offset, nothing at
// all. Each goes through the whole-track analysis (in-process, and from a float WAV through
// ffmpeg) and the live one; none may crash, none may read as loud or as a beat, and a groove
// under the damage keeps its level and its beat.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/audio/AudioAnalysis.h"
#include "tools/audio/LiveTempo.h"
#include "tools/audio/Loudness.h"
#include "tools/audio/TrackReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

using namespace tools::audio;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kGrooveBpm = 124.0;
constexpr double kFrame = 1.0 / 30.0;
constexpr std::size_t kPiece = 512;  // one capture buffer, for the live analysis

// The analysis of the file at `path` as every command reads a track, with the default options.
std::optional<AudioAnalysis> analysedFile(const std::string& path, std::string* error)
{
	AudioOptions options;
	options.file = path;
	const std::optional<TrackReading> reading = readTrack(options, std::nullopt, error);
	return reading ? std::optional<AudioAnalysis>(reading->cues.analysis()) : std::nullopt;
}

std::vector<float> tone(double seconds)
{
	std::vector<float> samples;
	audiofixture::appendTone(&samples, 80.0, 0.5, seconds);
	return samples;
}

std::vector<float> groove()
{
	audiofixture::HouseTrack track;
	track.bpm = kGrooveBpm;
	track.leadIn = 1.0;
	track.drumSeconds = 16.0;
	track.voice = false;
	return audiofixture::houseTrack(track);
}

std::vector<float> withSamples(std::vector<float> samples, float value, std::size_t every)
{
	for (std::size_t at = every / 2; at < samples.size(); at += every)
		samples[at] = value;
	return samples;
}

std::vector<float> withOffset(std::vector<float> samples, float offset)
{
	for (float& sample : samples)
		sample += offset;
	return samples;
}

enum class Expect {
	Silent,      // no level anywhere, no beat
	LikeTheTone, // the tone's steady level
	LikeTheGroove,  // the clean groove's level and tempo
};

struct Case {
	const char* name;
	std::function<std::vector<float>()> make;
	Expect expect;
};

const std::vector<Case>& cases()
{
	static const std::vector<Case> table = {
		{ "nothing", [] { return std::vector<float>(); }, Expect::Silent },
		{ "one NaN in a tone", [] { auto s = tone(3.0); s[44100] = kNaN; return s; }, Expect::LikeTheTone },
		{ "one +Inf in a tone", [] { auto s = tone(3.0); s[44100] = kInf; return s; }, Expect::LikeTheTone },
		{ "one -Inf in a tone", [] { auto s = tone(3.0); s[44100] = -kInf; return s; }, Expect::LikeTheTone },
		{ "NaN at the very start", [] { auto s = tone(3.0); s[0] = kNaN; return s; }, Expect::LikeTheTone },
		{ "all NaN", [] { return std::vector<float>(3 * 44100, kNaN); }, Expect::Silent },
		{ "all +Inf", [] { return std::vector<float>(3 * 44100, kInf); }, Expect::Silent },
		{ "pure DC", [] { return std::vector<float>(3 * 44100, 0.5f); }, Expect::Silent },
		{ "negative DC", [] { return std::vector<float>(3 * 44100, -0.9f); }, Expect::Silent },
		{ "DC under a groove", [] { return withOffset(groove(), 0.4f); }, Expect::LikeTheGroove },
		{ "NaN through a groove", [] { return withSamples(groove(), kNaN, 4410); }, Expect::LikeTheGroove },
	};
	return table;
}

// The clean groove's analysis, for the damaged ones to match.
const AudioAnalysis& cleanGroove()
{
	static const AudioAnalysis analysis = [] {
		AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate);
		const std::vector<float> samples = groove();
		analyser.feed(samples.data(), samples.size());
		return analyser.finish();
	}();
	return analysis;
}

void expectHeardAsPromised(const Case& c, const AudioAnalysis& analysis, const std::vector<float>& samples)
{
	const long nonFinite = std::count_if(samples.begin(), samples.end(), [](float x) { return !std::isfinite(x); });
	EXPECT_EQ(analysis.nonFiniteSamples, nonFinite) << c.name;
	EXPECT_NEAR(analysis.seconds, static_cast<double>(samples.size()) / audiofixture::kRate, 1e-3) << c.name;
	for (double at = 0.0; at < analysis.seconds; at += kFrame) {
		const float level = analysis.level.levelAt(at);
		ASSERT_TRUE(level >= 0.0f && level <= 1.0f) << c.name << ": level " << level << " at " << at << " s";
		switch (c.expect) {
		case Expect::Silent:
			ASSERT_EQ(level, 0.0f) << c.name << " at " << at << " s";
			break;
		case Expect::LikeTheTone:
			if (at > 0.1 && at < analysis.seconds - 0.3) {
				ASSERT_GT(level, 0.8f) << c.name << " at " << at << " s";
			}
			break;
		case Expect::LikeTheGroove:
			ASSERT_NEAR(level, cleanGroove().level.levelAt(at), 0.05f) << c.name << " at " << at << " s";
			break;
		}
	}
	// Every track has a grid, its tempo a number; silence gets one nobody should trust.
	const BeatGrid& grid = analysis.song.grid;
	for (double at = 0.0; at < analysis.seconds; at += 0.5)
		ASSERT_TRUE(std::isfinite(grid.bpmAt(at)) && std::isfinite(grid.barPhaseAt(at))) << c.name << " at " << at << " s";
	if (c.expect == Expect::Silent) {
		EXPECT_LT(analysis.song.confidence, kLowConfidence) << c.name;
		EXPECT_TRUE(analysis.kicks.empty()) << c.name;
	}
	if (c.expect == Expect::LikeTheGroove) {
		const BeatGrid& clean = cleanGroove().song.grid;
		EXPECT_NEAR(grid.typicalBpm(), kGrooveBpm, 0.5) << c.name;
		const double downbeat = clean.secondsAt(4.0 * std::ceil(clean.beatAt(analysis.seconds / 2) / 4.0));
		EXPECT_NEAR(std::remainder(grid.barPhaseAt(downbeat), 1.0), 0.0, 0.01) << c.name << ": a bar starts at " << downbeat << " s";
	}
}

TEST(HostileSound, TheWholeTrackAnalysisHearsSilenceAndKeepsTheGroove)
{
	for (const Case& c : cases()) {
		const std::vector<float> samples = c.make();
		AudioAnalyser analyser(AudioBand::Bass, audiofixture::kRate);
		analyser.feed(samples.data(), samples.size());
		expectHeardAsPromised(c, analyser.finish(), samples);
	}
}

// ffmpeg hands a float WAV's samples over as they are, NaN included.
TEST(HostileSound, AFloatWavThroughFfmpegIsHeardTheSame)
{
	const std::string folder = scratchFolder("hostile-sound");
	for (const Case& c : cases()) {
		const std::vector<float> samples = c.make();
		if (samples.empty())
			continue;  // a file of no samples is refused, as TrackDecode's test shows
		const std::string wav = folder + "/track.wav";
		audiofixture::writeFloatWav(wav, samples);
		std::string error;
		const std::optional<AudioAnalysis> analysis = analysedFile(wav, &error);
		ASSERT_TRUE(analysis) << c.name << ": " << error;
		expectHeardAsPromised(c, *analysis, samples);
	}
}

TEST(HostileSound, AFileOfNoSamplesIsRefusedByName)
{
	const std::string folder = scratchFolder("hostile-empty");
	struct FileCase {
		const char* name;
		std::function<void(const std::string&)> write;
		const char* says;
	};
	const FileCase files[] = {
		{ "no samples", [](const std::string& path) { audiofixture::writeFloatWav(path, {}); }, "holds no sound" },
		{ "zero bytes", [](const std::string& path) { std::fclose(std::fopen(path.c_str(), "wb")); }, "cannot decode" },
	};
	for (const FileCase& c : files) {
		const std::string wav = folder + "/track.wav";
		c.write(wav);
		std::string error;
		EXPECT_FALSE(analysedFile(wav, &error)) << c.name;
		EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
		EXPECT_NE(error.find(wav), std::string::npos) << c.name << ": " << error;
	}
}

// "Loud" among levels none of which sounds, or none of which is a number, is no level at all.
TEST(HostileSound, LoudReferenceOfNothingThatSoundsIsNone)
{
	struct LevelCase {
		const char* name;
		std::vector<float> levels;
		std::optional<float> want;
	};
	const LevelCase levelCases[] = {
		{ "none", {}, std::nullopt },
		{ "silence", { 0.0f, 0.0f }, std::nullopt },
		{ "all NaN", { kNaN, kNaN, kNaN }, std::nullopt },
		{ "NaN first", { kNaN, 0.5f, 0.5f }, 0.5f },
		{ "infinite", { kInf, 0.5f }, 0.5f },
		{ "NaN beside silence", { 0.0f, kNaN }, std::nullopt },
	};
	for (const LevelCase& c : levelCases) {
		std::vector<float> levels = c.levels;
		EXPECT_EQ(loudReference(levels), c.want) << c.name;
	}
}

// What a sound card could hand the live analysis: the same table, in capture-sized pieces.
TEST(HostileSound, TheLiveAnalysisHearsSilenceAndKeepsTheGroove)
{
	for (const Case& c : cases()) {
		const std::vector<float> samples = c.make();
		LiveLoudness loudness(AudioBand::Bass, audiofixture::kRate);
		LiveTempo tempo(audiofixture::kRate);
		for (std::size_t at = 0; at < samples.size(); at += kPiece) {
			const std::size_t count = std::min(kPiece, samples.size() - at);
			loudness.feed(samples.data() + at, count);
			tempo.feed(samples.data() + at, count);
			const float level = loudness.level();
			ASSERT_TRUE(level >= 0.0f && level <= 1.0f) << c.name << ": level " << level;
			if (c.expect == Expect::Silent) {
				ASSERT_EQ(level, 0.0f) << c.name << " at sample " << at;
			}
		}
		EXPECT_TRUE(std::isfinite(tempo.bpm())) << c.name;
		if (c.expect == Expect::Silent) {
			EXPECT_EQ(tempo.bpm(), 0.0) << c.name;
			EXPECT_EQ(tempo.beatsHeard(), 0) << c.name;
		}
		if (c.expect == Expect::LikeTheGroove) {
			EXPECT_NEAR(tempo.bpm(), kGrooveBpm, kGrooveBpm * 0.01) << c.name;
			EXPECT_GT(loudness.level(), 0.3f) << c.name;
		}
	}
}

}  // namespace
