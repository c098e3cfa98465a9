#pragma once
// Where one band of a track jumps in power: the strike of a kick drum in the bass, of a clap or
// a snare in the treble. A beat tracker hears every kind of onset alike; these say which
// instrument struck and how hard, which is what places a grid's beats and bars.

#include <cstddef>
#include <vector>

namespace tools::audio {

struct Transient {
	double seconds = 0.0;   // where the power starts to rise, from the start of the track
	double strength = 0.0;  // the rise in mean square: the band's power just after less just before
};

constexpr double kTransientSpacing = 0.05;  // seconds: a sixteenth note at 300 bpm
constexpr double kFaintestTransient = 0.05;

// Takes a band's power a short block at a time, as the track streams past, and keeps only the
// rises that could be transients: a track of hours costs a few megabytes, not its every block.
class TransientFinder {
public:
	explicit TransientFinder(double blockSeconds);

	// The mean square of the band over the next block.
	void addBlock(double meanSquare);

	// Every transient so far, rising in time, none closer than kTransientSpacing to a stronger
	// one; the faintest (below kFaintestTransient of the strongest) are left out. `delaySeconds` is
	// what the band's filter delays them by (bandDelaySeconds), taken back. The track ends here.
	std::vector<Transient> transients(double delaySeconds) const;

private:
	double powerOf(std::size_t first, std::size_t end) const;
	void addRise(bool ended);
	void decide(bool ended);
	double& riseAt(std::size_t at) { return rises_[at % rises_.size()]; }
	double riseAt(std::size_t at) const { return rises_[at % rises_.size()]; }

	double blockSeconds_;
	std::size_t window_;   // blocks of power compared either side of a moment
	std::size_t spacing_;  // blocks within which a steeper rise overshadows
	std::vector<double> powers_;  // the latest blocks' mean squares, a ring
	std::size_t blocks_ = 0;
	std::vector<double> rises_;   // the latest rises, a ring
	std::size_t risesKnown_ = 0;  // rises of blocks [0, risesKnown_) are measured
	std::size_t decided_ = 0;     // blocks [0, decided_) are judged
	double steepest_ = 0.0;
	std::vector<Transient> candidates_;  // rises no steeper one near overshadows, before the delay
};

// The strength that counts as a full strike: near the top of the track's own transients, so a
// single accident does not set it.
double fullStrike(const std::vector<Transient>& transients);

}  // namespace tools::audio
