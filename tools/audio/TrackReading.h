#pragma once
// A track read once: decoded a single time, every sample heard through one AudioAnalyser, and
// what each command needs of it kept together: the cues a render sends (Audio Level, the beat
// grid after the user's tempo), the level of every band a map or a picture reads, and what to
// warn of. Render, view and analyse all read their track here, so what analyse shows is what a
// render with the same options uses.

#include "tools/audio/AudioAnalysis.h"
#include "tools/audio/AudioOptions.h"
#include "tools/audio/TrackCues.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tools::audio {

// Every band there is, in AudioBand's order.
constexpr std::size_t kBandCount = 4;

struct TrackReading {
	std::string file;
	AudioBand band = AudioBand::Bass;  // the one driving Audio Level
	double gain = 1.0;
	bool gridByHand = false;  // --bpm and --first-beat both given: the grid is wholly the user's
	// The file's own word on its length, which its header gives without decoding: what --count-frames
	// goes by, so the frames of a render are the same whether it counts them or reads the track.
	// A compressed track may decode a little shorter or longer.
	double statedSeconds = 0.0;
	TrackCues cues;           // what a render reads, frame by frame
	// Each band's loudness, by AudioBand; empty for a band nothing asked for. The level's band is
	// the cues' own envelope, shared.
	std::array<LoudnessEnvelope, kBandCount> bandLevels;

	// Of the samples decoded.
	double seconds() const { return cues.analysis().seconds; }
	// Frames that cover the whole track at `fps`, as a render makes them.
	long framesFor(double fps) const { return framesCovering(statedSeconds, fps); }
	// `which`'s level at `seconds` as Audio Level would be with that --audio-band and this gain;
	// 0 for a band not read.
	float bandLevelAt(AudioBand which, double seconds) const;

	// One line when some samples were not numbers and were heard as silence.
	std::optional<std::string> soundWarning() const;
	// One line when --bpm-range left out the track's tempo, or when the tracker was unsure of the
	// tempo the grid is built on; none when it was sure, or when the grid is wholly the user's.
	std::optional<std::string> tempoWarning() const;
};

// What a reading hears beyond what the options need.
struct ReadingExtras {
	bool everyBand = false;  // every band's level, not only those Audio Level and the maps read
	// Hear the cleaned samples as the analyses do, in the same pass, at kAnalysisSampleRate.
	std::vector<SampleListener> listeners;
};

// Decodes the track named in `options` once and analyses it: the level's band, the bands the
// maps name, and the beats; then reads its stated length from its header. `bpm` is the command's --bpm.
// None with an error naming the file, which includes a file with no sound in it.
std::optional<TrackReading> readTrack(const AudioOptions& options, std::optional<double> bpm, std::string* error,
	ReadingExtras extras = {});

}  // namespace tools::audio
