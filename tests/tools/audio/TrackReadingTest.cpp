// A track read once (readTrack), from files the tests write and ffmpeg decodes: the bands the
// level and the maps read are measured and no others unless every band is asked for, and a
// listener hears the very samples the analyses hear, cleaned once.

#include "AudioFixture.h"
#include "RenderToolRun.h"

#include "tools/audio/AudioDecode.h"
#include "tools/audio/SoundCleaner.h"
#include "tools/audio/TrackReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace tools::audio;

constexpr AudioBand kEveryBand[] = { AudioBand::All, AudioBand::Bass, AudioBand::Mid, AudioBand::Treble };

ParamMapText levelMap(const std::string& text)
{
	std::string error;
	const std::optional<ParamMapText> map = parseParamMap(text, MapDriver::Level, &error);
	EXPECT_TRUE(map) << error;
	return map.value_or(ParamMapText());
}

// Two seconds each of a bass, a mid and a treble tone: a band that is read is loud in its own
// part (all of them for "all"); one that is not read is 0 throughout.
TEST(TrackReading, ReadsTheLevelsBandTheMapsBandsOrEveryBand)
{
	const std::string wav = scratchFolder("reading-bands") + "/tones.wav";
	{
		std::vector<float> samples;
		audiofixture::appendTone(&samples, 60.0, 0.3, 2.0);
		audiofixture::appendTone(&samples, 900.0, 0.3, 2.0);
		audiofixture::appendTone(&samples, 8000.0, 0.3, 2.0);
		audiofixture::writeWav(wav, samples);
	}
	// The middle of the part each band is loud in; "all" is loud in every one.
	const auto loudAt = [](AudioBand band, double seconds) {
		const int part = static_cast<int>(seconds / 2.0);
		return band == AudioBand::All || (band == AudioBand::Bass && part == 0) || (band == AudioBand::Mid && part == 1)
			|| (band == AudioBand::Treble && part == 2);
	};
	struct Case {
		const char* name;
		AudioBand band;
		std::vector<std::string> maps;
		bool everyBand;
		std::vector<AudioBand> read;
	};
	const Case cases[] = {
		{ "the level's band alone", AudioBand::Bass, {}, false, { AudioBand::Bass } },
		{ "maps on treble and mid, and one on the level's band", AudioBand::Bass,
			{ "Smoke=0..1@treble", "Turn=0..1@mid", "Size=0.4..0.5" }, false,
			{ AudioBand::Bass, AudioBand::Treble, AudioBand::Mid } },
		{ "a map on the level's own band by name", AudioBand::Mid, { "Smoke=0..1@mid" }, false, { AudioBand::Mid } },
		{ "every band", AudioBand::Treble, {}, true, { AudioBand::All, AudioBand::Bass, AudioBand::Mid, AudioBand::Treble } },
	};
	for (const Case& c : cases) {
		AudioOptions options;
		options.file = wav;
		options.band = c.band;
		for (const std::string& map : c.maps)
			options.maps.push_back(levelMap(map));
		ReadingExtras extras;
		extras.everyBand = c.everyBand;
		std::string error;
		const std::optional<TrackReading> reading = readTrack(options, std::nullopt, &error, extras);
		ASSERT_TRUE(reading) << c.name << ": " << error;
		for (const AudioBand band : kEveryBand) {
			const bool read = std::find(c.read.begin(), c.read.end(), band) != c.read.end();
			for (const double middle : { 1.0, 3.0, 5.0 }) {
				const float level = reading->bandLevelAt(band, middle);
				const std::string at = std::string(c.name) + ": " + audioBandName(band) + " at " + std::to_string(middle);
				if (!read)
					EXPECT_EQ(level, 0.0f) << at;
				else if (loudAt(band, middle))
					EXPECT_GT(level, 0.9f) << at;
				else
					EXPECT_LT(level, 0.25f) << at;
			}
		}
		// The level's band is what Audio Level reads.
		for (double at = 0.0; at < reading->seconds(); at += 0.1)
			ASSERT_EQ(reading->bandLevelAt(c.band, at), reading->cues.levelAt(at)) << c.name << " at " << at;
	}
}

// A float WAV carries NaN, infinities and an offset to ffmpeg and through it as they are.
TEST(TrackReading, ListenersHearTheSamplesCleanedOnceAsTheAnalysesDo)
{
	const std::string wav = scratchFolder("reading-listeners") + "/groove.wav";
	audiofixture::HouseTrack house;
	house.drumSeconds = 4.0;
	std::vector<float> samples = audiofixture::houseTrack(house);
	for (std::size_t at = 0; at < samples.size(); ++at)
		samples[at] += 0.3f;
	samples[1000] = std::numeric_limits<float>::quiet_NaN();
	samples[50000] = std::numeric_limits<float>::infinity();
	audiofixture::writeFloatWav(wav, samples);

	std::vector<float> want(samples.size());
	SoundCleaner cleaner(kAnalysisSampleRate);
	for (std::size_t at = 0; at < samples.size(); ++at)
		want[at] = cleaner.clean(samples[at]);

	std::vector<float> heard[2];
	ReadingExtras extras;
	for (std::vector<float>& into : heard) {
		extras.listeners.push_back(
			[&into](const float* cleaned, std::size_t count) { into.insert(into.end(), cleaned, cleaned + count); });
	}
	AudioOptions options;
	options.file = wav;
	std::string error;
	const std::optional<TrackReading> reading = readTrack(options, std::nullopt, &error, extras);
	ASSERT_TRUE(reading) << error;
	EXPECT_EQ(reading->cues.analysis().nonFiniteSamples, 2);
	for (const std::vector<float>& listener : heard) {
		ASSERT_EQ(listener.size(), samples.size());
		for (std::size_t at = 0; at < samples.size(); ++at)
			ASSERT_EQ(listener[at], want[at]) << "sample " << at;
	}
}

}  // namespace
