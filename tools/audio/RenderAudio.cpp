#include "tools/audio/RenderAudio.h"

#include "tools/params/ParamSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::audio {

std::optional<RenderAudio> RenderAudio::prepare(const AudioOptions& options, std::optional<double> bpm,
	std::string* error, ReadingExtras extras)
{
	std::optional<TrackReading> track = readTrack(options, bpm, error, std::move(extras));
	if (!track)
		return std::nullopt;
	return RenderAudio(std::move(*track), options.maps);
}

long RenderAudio::framesFor(double fps) const
{
	return track_.framesFor(fps);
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
	(*values)[static_cast<std::size_t>(levelAt_)] = levelMin_ + (levelMax_ - levelMin_) * track_.cues.levelAt(seconds);
}

bool RenderAudio::attachForRender(const std::vector<host::ParamDesc>& params,
	const std::function<bool(FFUInt32 index)>& userSets, double fps, std::vector<std::string>* notes,
	std::string* error)
{
	attach(params, userSets);
	levelBeforeMaps_ = levelAt_;
	std::optional<std::vector<ParamMap>> maps = resolveParamMaps(params, mapTexts_, track_.band, error);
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
			notes->push_back(map.text + " replaces the --set, ramp or keys of " + name);
	}
	return true;
}

bool RenderAudio::replaceMaps(const std::vector<host::ParamDesc>& params, std::vector<ParamMapText> maps,
	std::string* error)
{
	std::optional<std::vector<ParamMap>> resolved = resolveParamMaps(params, maps, track_.band, error);
	if (!resolved)
		return false;
	mapTexts_ = std::move(maps);
	maps_ = std::move(*resolved);
	levelAt_ = levelBeforeMaps_;
	for (const ParamMap& map : maps_) {
		if (static_cast<long>(map.at) == levelAt_)
			levelAt_ = -1;
	}
	return true;
}

float RenderAudio::beatDecayAt(double seconds) const
{
	const BeatGrid& grid = track_.cues.grid();
	// Each beat lands on the frame nearest it and falls from there, so every beat shows the
	// whole jump on one frame, whatever fraction of a frame it falls after that frame's time.
	const auto landing = [&](double beat) { return std::round(grid.secondsAt(beat) * fps_) / fps_; };
	double beat = std::floor(grid.beatAt(seconds + 0.5 / fps_) + 1e-9);
	// A beat midway between two frames lands on the later one only.
	if (landing(beat) > seconds + 1e-9)
		beat -= 1.0;
	const double period = grid.secondsAt(beat + 1.0) - grid.secondsAt(beat);
	return static_cast<float>(beatDecay((seconds - landing(beat)) / period));
}

void RenderAudio::driveInto(double seconds, std::vector<float>* values) const
{
	levelInto(seconds, values);
	for (const ParamMap& map : maps_) {
		if (map.at >= values->size())
			continue;
		const float drive = map.driver == MapDriver::Level ? track_.bandLevelAt(map.band, seconds) : beatDecayAt(seconds);
		(*values)[map.at] = map.from + (map.to - map.from) * drive;
	}
}

ClipAudio RenderAudio::clipAudio(long first, long frames, double fps) const
{
	return { track_.file, static_cast<double>(frames) / fps, static_cast<double>(first) / fps };
}

std::string RenderAudio::summary() const
{
	return trackSummary(track_.file, track_.cues);
}

}  // namespace tools::audio
