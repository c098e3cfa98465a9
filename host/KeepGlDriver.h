#pragma once
// Sanitizer builds only; elsewhere it does nothing. Mesa unloads its driver with the last display,
// and LeakSanitizer then finds two of the driver's blocks that nothing points at any more, in a
// module it can no longer name or suppress. Held open from the first display on, the driver and
// its blocks stay to the end of the process, and leaks of our own are still reported.

namespace host {

void keepGlDriverLoaded();

}  // namespace host
