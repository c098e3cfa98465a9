#include "tools/audio/RenderAudio.h"

#include "tools/audio/AudioDecode.h"
#include "tools/audio/TrackLength.h"
#include "tools/params/ParamSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::audio {
namespace {

// Seconds: a downbeat this little before the start of the track is heard at the start, not a
// bar later; a grid laid on kicks lands within a few milliseconds of them either way.

// The bands the maps name besides --audio-band's, each once.
std::vector<AudioBand> otherMapBands(const AudioOptions& options)
{
	std::vector<AudioBand> bands;
	for (const ParamMapText& map : options.maps) {
		if (map.band && *map.band != options.band && std::find(bands.begin(), bands.end(), *map.band) == bands.end())
			bands.push_back(*map.band);
	}
	return bands;
}

}  // namespace

std::optional<RenderAudio> RenderAudio::prepare(const AudioOptions& options, std::optional<double> bpm,
	std::string* error)
{
	std::optional<AudioAnalysis> analysis = analyseAudioFile(options.file, options.band, options.tempos, error);
	if (!analysis)
		return std::nullopt;
	const std::optional<double> stated = probeTrackSeconds(options.file, error);
	if (!stated)
		return std::nullopt;
	// Other bands take a second pass over the track, only for the maps that name them: the
	// decoding costs a fraction of a second beside minutes of drawing.
	std::vector<BandLevel> bandLevels;
	const std::vector<AudioBand> bands = otherMapBands(options);
	if (!bands.empty()) {
		std::vector<LoudnessMeter> meters;
		for (const AudioBand band : bands)
			meters.emplace_back(band, kAnalysisSampleRate);
		SoundCleaner cleaner(kAnalysisSampleRate);
		const auto feed = [&meters, &cleaner](const float* raw, std::size_t count) {
			const float* samples = cleaner.clean(raw, count);
			for (LoudnessMeter& meter : meters)
				meter.feed(samples, count);
		};
		if (!decodeAudio(options.file, feed, error))
			return std::nullopt;
		for (std::size_t at = 0; at < bands.size(); ++at)
			bandLevels.push_back({ bands[at], meters[at].envelope() });
	}
	CueOptions cues;
	cues.gain = options.gain;
	cues.bpm = bpm;
	cues.beatOffset = options.beatOffset;
	cues.firstBeat = options.firstBeat;
	return RenderAudio(options.file, TrackCues(std::move(*analysis), cues), *stated, bpm && options.firstBeat, options,
		std::move(bandLevels));
}

long RenderAudio::framesFor(double fps) const
{
	return framesCovering(statedSeconds_, fps);
}

void RenderAudio::attach(const std::vector<host::ParamDesc>& params, const std::function<bool(FFUInt32 index)>& userSets)
{
	levelAt_ = -1;
	for (std::size_t at = 0; at < params.size(); ++at) {
		if (params[at].name != kAudioLevelName || host::isTextType(params[at].type) || userSets(params[at].index))
			continue;
		levelAt_ = static_cast<long>(at);
		levelMin_ = params[at].min;
		levelMax_ = params[at].max;
	}
}

void RenderAudio::levelInto(double seconds, std::vector<float>* values) const
{
	if (levelAt_ < 0 || static_cast<std::size_t>(levelAt_) >= values->size())
		return;
	(*values)[static_cast<std::size_t>(levelAt_)] = levelMin_ + (levelMax_ - levelMin_) * cues_.levelAt(seconds);
}

bool RenderAudio::attachForRender(const std::vector<host::ParamDesc>& params,
	const std::function<bool(FFUInt32 index)>& userSets, double fps, std::vector<std::string>* notes,
	std::string* error)
{
	attach(params, userSets);
	std::optional<std::vector<ParamMap>> maps = resolveParamMaps(params, mapTexts_, band_, error);
	if (!maps)
		return false;
	maps_ = std::move(*maps);
	fps_ = fps;
	for (const ParamMap& map : maps_) {
		const std::string& name = params[map.at].name;
		if (static_cast<long>(map.at) == levelAt_)
			levelAt_ = -1;
		// The map is the latest word on its parameter, but a --set or key the user typed should
		// not vanish without a word.
		if (userSets(map.index))
			notes->push_back(std::string(mapOptionName(map.driver)) + " " + map.text + " replaces the --set, ramp or keys of "
				+ name);
		if (map.driver == MapDriver::Beats && !cues_.grid())
			notes->push_back("the track has no steady beat, so --beat-map " + map.text + " holds " + name + " at "
				+ shortNumber(map.from) + "; give --bpm for a beat");
	}
	return true;
}

float RenderAudio::mapLevelAt(AudioBand band, double seconds) const
{
	if (band == band_)
		return cues_.levelAt(seconds);
	for (const BandLevel& other : bandLevels_) {
		if (other.band == band)
			return other.level.levelAt(seconds, gain_);
	}
	return 0.0f;
}

float RenderAudio::beatDecayAt(double seconds) const
{
	const std::optional<BeatGrid>& grid = cues_.grid();
	if (!grid)
		return 0.0f;
	// Each beat lands on the frame nearest it and falls from there, so every beat shows the
	// whole jump on one frame, whatever fraction of a frame it falls after that frame's time.
	const auto landing = [&](double beat) { return std::round((grid->downbeat + beat * grid->period) * fps_) / fps_; };
	double beat = std::floor((seconds + 0.5 / fps_ - grid->downbeat) / grid->period);
	// A beat midway between two frames lands on the later one only.
	if (landing(beat) > seconds + 1e-9)
		beat -= 1.0;
	return static_cast<float>(beatDecay((seconds - landing(beat)) / grid->period));
}

void RenderAudio::driveInto(double seconds, std::vector<float>* values) const
{
	levelInto(seconds, values);
	for (const ParamMap& map : maps_) {
		if (map.at >= values->size())
			continue;
		const float drive = map.driver == MapDriver::Level ? mapLevelAt(map.band, seconds) : beatDecayAt(seconds);
		(*values)[map.at] = map.from + (map.to - map.from) * drive;
	}
}

ClipAudio RenderAudio::clipAudio(long frames, double fps) const
{
	return { file_, static_cast<double>(frames) / fps };
}

std::string RenderAudio::summary() const
{
	const std::string line = trackSummary(file_, cues_);
	return cues_.grid() ? line : line + ": Beat Pulse keeps the plugin's own tempo";
}

std::optional<std::string> RenderAudio::soundWarning() const
{
	const long count = cues_.analysis().nonFiniteSamples;
	return count > 0 ? std::optional<std::string>(nonFiniteWarning(file_, count)) : std::nullopt;
}

std::optional<std::string> RenderAudio::warning() const
{
	// A range that left out the kicks' tempo says more than the tracker's confidence does.
	if (std::optional<std::string> range = cues_.rangeWarning())
		return range;
	const AudioAnalysis& analysis = cues_.analysis();
	if (gridByHand_ || !cues_.grid() || analysis.confidence >= kLowConfidence)
		return std::nullopt;
	char text[200];
	std::snprintf(text, sizeof text,
		"the beat tracker is unsure of this track's tempo (confidence %.2f, below %.1f): "
		"check the beats, and give --bpm and --first-beat if they are off",
		analysis.confidence, kLowConfidence);
	return std::string(text);
}

}  // namespace tools::audio
