#include "tools/audio/TrackReading.h"

#include "tools/audio/AudioDecode.h"
#include "tools/audio/TrackLength.h"

#include <algorithm>
#include <cstdio>

namespace tools::audio {
namespace {

std::size_t bandIndex(AudioBand band)
{
	return static_cast<std::size_t>(band);
}

// The bands to measure besides the level's: those the maps name, or every one.
std::vector<AudioBand> bandsToRead(const AudioOptions& options, bool everyBand)
{
	std::vector<AudioBand> bands;
	const auto add = [&bands](AudioBand band) {
		if (std::find(bands.begin(), bands.end(), band) == bands.end())
			bands.push_back(band);
	};
	add(options.band);
	for (const ParamMapText& map : options.maps) {
		if (map.band)
			add(*map.band);
	}
	if (everyBand) {
		for (const AudioBand band : { AudioBand::All, AudioBand::Bass, AudioBand::Mid, AudioBand::Treble })
			add(band);
	}
	return bands;
}

}  // namespace

float TrackReading::bandLevelAt(AudioBand which, double seconds) const
{
	if (which == band)
		return cues.levelAt(seconds);
	return bandLevels[bandIndex(which)].levelAt(seconds, gain);
}

std::optional<std::string> TrackReading::soundWarning() const
{
	const long count = cues.analysis().nonFiniteSamples;
	return count > 0 ? std::optional<std::string>(nonFiniteWarning(file, count)) : std::nullopt;
}

std::optional<std::string> TrackReading::tempoWarning() const
{
	// A range that left out the kicks' tempo says more than the tracker's confidence does.
	if (std::optional<std::string> range = cues.rangeWarning())
		return range;
	const AudioAnalysis& analysis = cues.analysis();
	if (gridByHand || analysis.song.confidence >= kLowConfidence)
		return std::nullopt;
	char text[200];
	std::snprintf(text, sizeof text,
		"the beat tracker is unsure of this track's beats (confidence %.2f, below %.2f): "
		"check the beats, and give --bpm and --first-beat if they are off",
		analysis.song.confidence, kLowConfidence);
	return std::string(text);
}

std::optional<TrackReading> readTrack(const AudioOptions& options, std::optional<double> bpm, std::string* error,
	ReadingExtras extras)
{
	const std::vector<AudioBand> bands = bandsToRead(options, extras.everyBand);
	// A given tempo is tracked at once, rather than the track's own and then the given one.
	AudioAnalyser analyser(options.band, kAnalysisSampleRate, BeatOptions{ options.tempos, options.beatsPerBar, bpm }, bands);
	for (SampleListener& listener : extras.listeners)
		analyser.listen(std::move(listener));
	if (!decodeAudio(options.file, [&analyser](const float* samples, std::size_t count) { analyser.feed(samples, count); },
			error))
		return std::nullopt;
	AudioAnalysis analysis = analyser.finish();
	if (analysis.seconds <= 0.0) {
		*error = "audio file " + options.file + " holds no sound";
		return std::nullopt;
	}
	const std::optional<double> stated = probeTrackSeconds(options.file, error);
	if (!stated)
		return std::nullopt;
	CueOptions cues;
	cues.gain = options.gain;
	cues.bpm = bpm;
	cues.beatOffset = options.beatOffset;
	cues.firstBeat = options.firstBeat;
	TrackReading reading{ options.file, options.band, options.gain, bpm && options.firstBeat, *stated,
		TrackCues(std::move(analysis), cues), {} };
	// The level's band is the analysis's own envelope, shared; the others are handed over, each
	// meter letting go of its levels as its envelope is made.
	for (const AudioBand band : bands) {
		reading.bandLevels[bandIndex(band)] =
			band == options.band ? reading.cues.analysis().level : analyser.takeEnvelope(band);
	}
	return reading;
}

}  // namespace tools::audio
