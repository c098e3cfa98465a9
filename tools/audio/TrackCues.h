#pragma once
// What a track tells the plugin at each frame: the Audio Level to set and the beat information
// to send, read at the frame's own time in the track, with the user's gain, tempo and offset.

#include "tools/audio/AudioAnalysis.h"
#include "tools/base/Timing.h"

#include <optional>
#include <string>

namespace tools::audio {

struct CueOptions {
	double gain = 1.0;
	std::optional<double> bpm;        // replaces the tracked tempo; the onsets place its beats
	double beatOffset = 0.0;          // seconds the grid moves later
	std::optional<double> firstBeat;  // seconds: a downbeat given by hand, over the tracked one
};

class TrackCues {
public:
	TrackCues(AudioAnalysis analysis, const CueOptions& options);

	float levelAt(double seconds) const { return analysis_.level.levelAt(seconds, gain_); }
	BeatCue beatAt(double seconds) const { return grid_.cueAt(seconds); }

	const AudioAnalysis& analysis() const { return analysis_; }
	// The grid beats are read from, after the user's tempo, first beat and offset.
	const BeatGrid& grid() const { return grid_; }
	// What to tell the user when --bpm-range holds none of the track's tempo levels and the grid
	// is a stand-in; none when it holds one, or when a tempo was given.
	std::optional<std::string> rangeWarning() const;

private:
	AudioAnalysis analysis_;
	double gain_;
	bool tempoGiven_;
	BeatGrid grid_;
};

// Seconds: a beat this little before the start of the track is heard at the start, as the
// render reports its first downbeat.
constexpr double kHeardAtTheStart = 0.01;

// What a render says it found in a track, e.g. "song.wav: 3:12.4, 128.0 bpm (412 beats tracked,
// confidence 0.62), first downbeat at 0.47 s"; a tempo that changes gives its range, "92.1 bpm,
// 88.0 to 97.5".
std::string trackSummary(const std::string& file, const TrackCues& cues);

// Frames that cover a track of `seconds` at `fps`, as a render with the track makes.
long framesCovering(double seconds, double fps);

}  // namespace tools::audio
