/*
 * Turns a clock reading into a bounded frame step, and that step into a beat position, with all
 * memory held in the caller's FrameClock. A frame calls frameStep first and passes its result to
 * advanceBeat. setBeatInfo may run between frames, and only the last phase it stored is compared
 * with the previous frame's.
 */
#include "fx/FrameClock.h"

#include <cmath>

namespace fx {
namespace {

constexpr double kFirstStep = 1.0 / 60.0;  // seconds, when there is no interval to measure
constexpr double kMaxStep = 0.1;            // seconds; a stall must not make the fire jump
constexpr float kMinBpm = 1.0f;             // exclusive
constexpr float kMaxBpm = 1000.0f;          // exclusive
constexpr double kBeatsPerBar = 4.0;

}  // namespace

void setBeatInfo(FrameClock& clock, float bpm, float barPhase)
{
	if (std::isfinite(bpm) && bpm > kMinBpm && bpm < kMaxBpm)
		clock.bpm = bpm;
	// Wraps the phase into one bar: 1.25 and -0.75 both become 0.25.
	if (std::isfinite(barPhase))
		clock.hostBarPhase = barPhase - std::floor(barPhase);
}

double frameStep(FrameClock& clock, double now, double fixedStep)
{
	if (fixedStep > 0.0) {
		// Kept current under a fixed step too, so a later measured step does not span all the
		// frames before it.
		clock.lastClock = now;
		return fixedStep > kMaxStep ? kMaxStep : fixedStep;
	}
	double dt = kFirstStep;
	if (clock.lastClock >= 0.0) {
		const double measured = now - clock.lastClock;
		// NaN fails every comparison, so without its own test it would be returned as the step.
		if (std::isnan(measured) || measured < 0.0)
			dt = kFirstStep;
		else if (measured > kMaxStep)
			dt = kMaxStep;
		else
			dt = measured;
	}
	clock.lastClock = now;
	return dt;
}

BeatPosition advanceBeat(FrameClock& clock, double dt)
{
	const float phase = clock.hostBarPhase;
	const float lastPhase = clock.lastBarPhase;
	double beat;
	if (phase == lastPhase || lastPhase < 0.0f) {
		if (clock.hostBeat) {
			beat = kBeatsPerBar * phase + kBeatsPerBar * clock.bars;
		} else {
			clock.freeBeats += static_cast<double>(clock.bpm) * dt / 60.0;
			beat = clock.freeBeats;
		}
	} else {
		// A drop of more than half a bar is the phase wrapping into the next bar.
		if (lastPhase > phase + 0.5f)
			clock.bars += 1.0;
		clock.hostBeat = true;
		// With bars at 0, a phase going from 0.95 to 0.05 moves the beat from 3.8 to 4.2.
		beat = kBeatsPerBar * phase + kBeatsPerBar * clock.bars;
	}

	BeatPosition position;
	const double bars = beat / kBeatsPerBar;
	position.beat = beat;
	position.barPhase = static_cast<float>(bars - std::floor(bars));
	if (clock.lastBeat >= 0.0) {
		// Whole parts are compared for inequality, so moving backwards over a beat counts as well.
		position.newBeat = std::floor(beat) != std::floor(clock.lastBeat);
		position.newBar = std::floor(clock.lastBeat / kBeatsPerBar) != std::floor(bars);
	} else {
		position.newBeat = false;
		position.newBar = false;
	}
	clock.lastBarPhase = phase;
	clock.lastBeat = beat;
	return position;
}

}  // namespace fx
