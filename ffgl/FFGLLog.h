#pragma once
// Diagnostics for the person running the host: the host's log callback when it gave one,
// standard error otherwise (a Windows host shows no standard error, a terminal does).

namespace ffgl {

// One line, without a trailing newline. Safe before any instance exists.
void logToHost(const char* text);

}  // namespace ffgl
