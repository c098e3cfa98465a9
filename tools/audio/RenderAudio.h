#pragma once
// What --audio adds to a render: the track analysed before the first frame, then for each frame
// the Audio Level to send (unless the user set it), the parameters --audio-map and --beat-map
// drive, and the host's beat information, all read at the frame's own time in the track.

#include "host/ParamDesc.h"
#include "tools/audio/AudioOptions.h"
#include "tools/audio/ParamMaps.h"
#include "tools/audio/TrackCues.h"
#include "tools/audio/TrackReading.h"
#include "tools/output/ClipSound.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tools::audio {

// The host name of the parameter the track's loudness drives.
constexpr const char* kAudioLevelName = "Audio Level";

class RenderAudio {
public:
	// Reads the track (readTrack), once. `bpm` replaces the tracked tempo. None with an error.
	static std::optional<RenderAudio> prepare(const AudioOptions& options, std::optional<double> bpm, std::string* error,
		ReadingExtras extras = {});

	// Frames that cover the whole track at `fps`, as long as its file says it is (probeTrackSeconds),
	// so --count-frames, which reads only that, gives the same number.
	long framesFor(double fps) const;

	// Finds the level's parameter. `userSets` says whether the user set or keyed a parameter
	// (by its index), whose word then wins over the track's.
	void attach(const std::vector<host::ParamDesc>& params, const std::function<bool(FFUInt32 index)>& userSets);
	// Writes the track's level for the frame at `seconds` into `values` (one per parameter, in
	// the plugin's order), in the parameter's own units.
	void levelInto(double seconds, std::vector<float>* values) const;
	// True when the track drives the level; false when the user set it or the plugin has none.
	bool drivesLevel() const { return levelAt_ >= 0; }

	// What a render attaches: the level as attach does, then the maps resolved against the
	// plugin's parameters. A map wins over the user's --set, ramp or keys on its parameter (a
	// note in `notes` says so), and a map on Audio Level takes it from the level. A beat map
	// holds A when the track has no beat grid, and a note says so. `fps` lands each beat on
	// the frame nearest it. False with an error naming the map that does not fit.
	bool attachForRender(const std::vector<host::ParamDesc>& params, const std::function<bool(FFUInt32 index)>& userSets,
		double fps, std::vector<std::string>* notes, std::string* error);
	// After attachForRender, other maps in place of the maps (a preset loaded while the track
	// plays): resolved the same way, the level taken back from a map that no longer holds it.
	// On an error naming the map that does not fit, the maps in place stay.
	bool replaceMaps(const std::vector<host::ParamDesc>& params, std::vector<ParamMapText> maps, std::string* error);
	// levelInto, then every map's value for the frame at `seconds`.
	void driveInto(double seconds, std::vector<float>* values) const;

	// Tempo and bar phase for the frame at `seconds` (negative before the track, for warm-up).
	std::optional<BeatCue> beatAt(double seconds) const { return track_.cues.beatAt(seconds); }

	// The sound of `frames` at `fps` from frame `first` of the clip on.
	ClipAudio clipAudio(long first, long frames, double fps) const;

	// One line on what was found, e.g. "song.wav: 3:12.4, 128.0 bpm (412 beats tracked, confidence
	// 1.62), first downbeat at 0.47 s": the first downbeat of the grid at or after the start.
	std::string summary() const;
	// TrackReading::tempoWarning.
	std::optional<std::string> warning() const { return track_.tempoWarning(); }
	// TrackReading::soundWarning.
	std::optional<std::string> soundWarning() const { return track_.soundWarning(); }

private:
	RenderAudio(TrackReading track, std::vector<ParamMapText> mapTexts)
		: track_(std::move(track)), mapTexts_(std::move(mapTexts)) {}

	float beatDecayAt(double seconds) const;

	TrackReading track_;
	std::vector<ParamMapText> mapTexts_;
	std::vector<ParamMap> maps_;
	double fps_ = 30.0;  // of the render: a beat lands on the frame nearest it
	long levelAt_ = -1;  // position of Audio Level in the parameter list; -1: not driven
	long levelBeforeMaps_ = -1;  // levelAt_ as attach left it, before a map took the level
	float levelMin_ = 0.0f;
	float levelMax_ = 1.0f;
};

}  // namespace tools::audio
