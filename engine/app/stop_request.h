#pragma once
// SIGINT and SIGTERM asking a headless run to stop: the handler only notes the signal, and the run
// ends at the end of the frame it is in, finishing its recording and scene dump as at any other end.
// SIGPIPE is ignored, so a controller or pipe reader that goes away shows up as a failed write.
namespace dw::stop_request {

/// Installs the handlers (idempotent). Blocking reads are interrupted by the signals, not resumed.
void install();
/// The signal that asked to stop, or 0.
int signal();
/// The exit status of a run stopped by `signal` (128 + its number, as shells report it).
inline int exitCode(int signal) { return 128 + signal; }
/// "SIGINT" or "SIGTERM".
const char* name(int signal);
/// Forgets a request (tests run several games in one process).
void reset();

}  // namespace dw::stop_request
