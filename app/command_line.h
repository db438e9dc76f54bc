#pragma once
// The dogwork command line: the window (no mode), "run --headless", "shot", "autoplay", "prefs",
// "check-assets" and "sounds".
namespace dw {

/// Parses the arguments and runs the mode they name; returns the process exit code
/// (2 for a bad flag, a missing file or a malformed script line).
int runCommandLine(int argc, char** argv);

}  // namespace dw
