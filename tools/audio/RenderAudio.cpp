#include "tools/audio/RenderAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::audio {
namespace {

// Seconds: a downbeat this little before the start of the track is heard at the start, not a
// bar later; a grid laid on kicks lands within a few milliseconds of them either way.
constexpr double kAtTheStart = 0.01;

}  // namespace

std::optional<RenderAudio> RenderAudio::prepare(const AudioOptions& options, std::optional<double> bpm,
	std::string* error)
{
	std::optional<AudioAnalysis> analysis = analyseAudioFile(options.file, options.band, options.tempos, error);
	if (!analysis)
		return std::nullopt;
	CueOptions cues;
	cues.gain = options.gain;
	cues.bpm = bpm;
	cues.beatOffset = options.beatOffset;
	cues.firstBeat = options.firstBeat;
	return RenderAudio(options.file, TrackCues(std::move(*analysis), cues), bpm && options.firstBeat);
}

long RenderAudio::framesFor(double fps) const
{
	// A frame shows the moment it starts at, so the last one starts before the track ends.
	return std::max(1L, static_cast<long>(std::ceil(cues_.analysis().seconds * fps - 1e-6)));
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

ClipAudio RenderAudio::clipAudio(long frames, double fps) const
{
	return { file_, static_cast<double>(frames) / fps };
}

std::string RenderAudio::summary() const
{
	const AudioAnalysis& analysis = cues_.analysis();
	char text[200];
	const double minutes = std::floor(analysis.seconds / 60.0);
	const int length = std::snprintf(text, sizeof text, "%s: %.0f:%04.1f", file_.c_str(), minutes,
		analysis.seconds - 60.0 * minutes);
	std::string line(text, static_cast<std::size_t>(std::max(length, 0)));
	if (const std::optional<BeatGrid>& grid = cues_.grid()) {
		const double bar = grid->period * kBeatsPerBar;
		const double first = std::max(0.0, grid->downbeat - std::floor((grid->downbeat + kAtTheStart) / bar) * bar);
		std::snprintf(text, sizeof text, ", %.1f bpm (%zu beats tracked, confidence %.2f), first downbeat at %.2f s",
			grid->bpm(), analysis.beats.size(), analysis.confidence, first);
		line += text;
	} else {
		line += ", no steady beat found: Beat Pulse keeps the plugin's own tempo";
	}
	return line;
}

std::optional<std::string> RenderAudio::warning() const
{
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
