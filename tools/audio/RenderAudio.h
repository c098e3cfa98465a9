#pragma once
// What --audio adds to a render: the track analysed before the first frame, then for each frame
// the Audio Level to send (unless the user set it), the parameters --audio-map and --beat-map
// drive, and the host's beat information, all read at the frame's own time in the track.

#include "host/ParamDesc.h"
#include "tools/audio/AudioOptions.h"
#include "tools/audio/ParamMaps.h"
#include "tools/audio/TrackCues.h"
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
	// Decodes and analyses the track. `bpm` replaces the tracked tempo. None with an error.
	static std::optional<RenderAudio> prepare(const AudioOptions& options, std::optional<double> bpm, std::string* error);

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
	// levelInto, then every map's value for the frame at `seconds`.
	void driveInto(double seconds, std::vector<float>* values) const;

	// Tempo and bar phase for the frame at `seconds` (negative before the track, for warm-up).
	std::optional<BeatCue> beatAt(double seconds) const { return cues_.beatAt(seconds); }

	// The sound for a clip of `frames` at `fps`.
	ClipAudio clipAudio(long frames, double fps) const;

	// One line on what was found, e.g. "song.wav: 3:12.4, 128.0 bpm (412 beats tracked, confidence
	// 1.62), first downbeat at 0.47 s": the first downbeat of the grid at or after the start.
	std::string summary() const;
	// One line when the tracker was unsure of the tempo the grid is built on; none when it was
	// sure, or when the grid is wholly the user's.
	std::optional<std::string> warning() const;
	// One line when some samples were not numbers and were heard as silence.
	std::optional<std::string> soundWarning() const;

private:
	// The loudness of a band other than --audio-band's, for the maps that name one.
	struct BandLevel {
		AudioBand band;
		LoudnessEnvelope level;
	};

	RenderAudio(std::string file, TrackCues cues, double statedSeconds, bool gridByHand, const AudioOptions& options,
		std::vector<BandLevel> bandLevels)
		: file_(std::move(file)), cues_(std::move(cues)), statedSeconds_(statedSeconds), gridByHand_(gridByHand),
		  gain_(options.gain),
		  band_(options.band), mapTexts_(options.maps), bandLevels_(std::move(bandLevels)) {}

	float mapLevelAt(AudioBand band, double seconds) const;
	float beatDecayAt(double seconds) const;

	std::string file_;
	TrackCues cues_;
	double statedSeconds_;  // the file's own word on its length
	bool gridByHand_;  // --bpm and --first-beat both given
	double gain_;
	AudioBand band_;
	std::vector<ParamMapText> mapTexts_;
	std::vector<BandLevel> bandLevels_;
	std::vector<ParamMap> maps_;
	double fps_ = 30.0;  // of the render: a beat lands on the frame nearest it
	long levelAt_ = -1;  // position of Audio Level in the parameter list; -1: not driven
	float levelMin_ = 0.0f;
	float levelMax_ = 1.0f;
};

}  // namespace tools::audio
