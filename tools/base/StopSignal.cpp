#include "tools/base/StopSignal.h"

#include <csignal>

namespace tools {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteStop(int signal)
{
	caughtSignal = signal;
}

struct StopSignalName {
	int signal;
	const char* name;
};

// Each ends the process by default, which would leave the hidden partial file of a clip or a
// still behind: a closed terminal (SIGHUP), Ctrl-\ (SIGQUIT), a timer such as timeout's
// --signal=ALRM (SIGALRM).
const StopSignalName kStopSignals[] = {
	{ SIGINT, "SIGINT" },
	{ SIGTERM, "SIGTERM" },
	{ SIGHUP, "SIGHUP" },
	{ SIGQUIT, "SIGQUIT" },
	{ SIGALRM, "SIGALRM" },
};

}  // namespace

void catchStopSignals()
{
	struct sigaction action {};
	action.sa_handler = noteStop;
	sigemptyset(&action.sa_mask);
	// Reads, writes and waits carry on; the render loop looks at the flag between frames.
	action.sa_flags = SA_RESTART;
	for (const StopSignalName& stop : kStopSignals)
		sigaction(stop.signal, &action, nullptr);
}

int stopSignal()
{
	return caughtSignal;
}

bool stopAsked()
{
	return caughtSignal != 0;
}

const char* stopSignalName(int signal)
{
	for (const StopSignalName& stop : kStopSignals) {
		if (stop.signal == signal)
			return stop.name;
	}
	return "a signal";
}

}  // namespace tools
