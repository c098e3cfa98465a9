#pragma once
// Ctrl-C (SIGINT), SIGTERM, SIGHUP, SIGQUIT and SIGALRM ask a render to stop between frames
// instead of ending the process on the spot, so it can remove what is half-written and say what
// it kept.

namespace tools {

// From here on the stop signals only note that a stop was asked for. Safe to call again.
void catchStopSignals();

// The signal that asked for a stop, or 0.
int stopSignal();
bool stopAsked();

// "SIGINT", "SIGTERM" and so on for the stop signals; "a signal" for any other.
const char* stopSignalName(int signal);

}  // namespace tools
