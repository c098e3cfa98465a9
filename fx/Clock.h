#pragma once
// The plugin's own time: a monotonic clock, and the fixed frame step a render can ask for.

namespace fx {

// Seconds since the clock's first use in the process, from the steady high-resolution counter.
double secondsNow();

// A clock reading; frames take one per frame. Tests hand in readings of their own.
using ClockReading = double (*)();

// The fixed step from ffgl::kFixedStepVariable, read once per process on the first frame:
// -1 when the variable is absent, otherwise its value as a decimal number (0 when it does not parse).
double fixedStepSetting();

}  // namespace fx
