#pragma once
// The tempo of a track from how its onset strength repeats: a tempogram (the strength's
// autocorrelation over windows of several seconds), weighed by how likely each tempo is in music,
// with the beat level chosen among the ones a listener could tap (half, two-thirds, the same,
// three-halves, double) by how strongly and how steadily the whole track keeps each. The answer
// is a curve, window by window, for songs that speed up or slow down.

#include <optional>
#include <vector>

namespace tools::audio {

// The tempos a beat level may take, in beats per minute: a window on the levels the music
// offers, never a refusal.
struct TempoRange {
	double slowest = 70.0;
	double fastest = 180.0;

	// A hair either side, so a range given as the tempo itself holds it.
	bool holds(double bpm) const { return bpm >= slowest * 0.999 && bpm <= fastest * 1.001; }
};

// The beat level's tempo through a track, one value a second.
struct TempoCurve {
	double firstSeconds = 0.0;  // when the first value holds
	double stepSeconds = 1.0;
	std::vector<double> bpm;

	// Between values, the line between them; before the first and past the last, the end's value.
	double bpmAt(double seconds) const;
};

struct TempoChoice {
	double bpm = 120.0;  // the beat level over the whole track
	TempoCurve curve;
	// The tempo the music beats at when the range holds none of its levels, and `bpm` is only
	// the tempo in range that repeats best.
	std::optional<double> leftOut;
	// How clearly the track repeats at `bpm`: its share of the tempogram's strongest repetition.
	double clarity = 0.0;
};

// `novelty` is the onset strength at kOnsetFramesPerSecond, its local mean taken away;
// `lowNovelty` the same of the low bands alone, where the kick drum and the bass keep the beat
// (empty: `novelty` stands in).
TempoChoice chooseTempo(const std::vector<float>& novelty, const std::vector<float>& lowNovelty, const TempoRange& range);

// How clearly `novelty` repeats near `bpm` (within a few per cent): its share of the
// tempogram's strongest repetition, as TempoChoice::clarity is for the tempo chosen.
double tempoClarity(const std::vector<float>& novelty, double bpm);

}  // namespace tools::audio
