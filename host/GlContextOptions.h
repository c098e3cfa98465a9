#pragma once
// What a host context is asked for, whichever platform makes it (EGL, WGL).

namespace host {

struct GlContextOptions {
	int majorVersion = 4;
	int minorVersion = 1;
	bool coreProfile = true;
	// A debug context whose GL errors are recorded (see the context's errors()).
	bool debug = false;
};

}  // namespace host
