#pragma once
// One instance's effect time and musical position: the frame step, and the beat taken from
// a free-running tempo until the host's bar phase is seen to move, from that phase afterwards.

#include <cstdint>

namespace fx {

struct FrameClock {
	double totalTime = 0.0;     // seconds, the sum of all steps
	double lastClock = -1.0;    // previous frame's clock reading; negative = none yet
	float bpm = 120.0f;         // beats per minute
	float hostBarPhase = 0.0f;  // host's bar phase, always in [0, 1)
	float lastBarPhase = -1.0f; // phase seen by the previous frame; negative = none yet
	bool hostBeat = false;      // the host's phase has moved; stays set for the instance's life
	double bars = 0.0;          // whole bars counted from the host's phase wrapping
	double freeBeats = 0.0;     // beat position of the free-running tempo
	double lastBeat = -1.0;     // previous frame's beat position; negative = none yet
	std::uint32_t frameCounter = 0;
};

struct BeatPosition {
	double beat;
	float barPhase;  // within a bar of four beats
	bool newBeat;
	bool newBar;
};

// Out-of-range or non-finite values keep the previous ones.
void setBeatInfo(FrameClock& clock, float bpm, float barPhase);

// This frame's step in seconds: the fixed step when one is set (at most 0.1), otherwise the
// measured interval (1/60 on the first frame or when the clock ran backwards, at most 0.1).
double frameStep(FrameClock& clock, double now, double fixedStep);

// Advances the beat position by a step of dt seconds.
BeatPosition advanceBeat(FrameClock& clock, double dt);

}  // namespace fx
