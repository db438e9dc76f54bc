#pragma once
// How long this process has been running, counted from its start as the system recorded it (so the
// loader's and the libraries' start-up time is included).

namespace dw {

/// Milliseconds since the process started; 0 where the system does not say.
double millisecondsSinceProcessStart();

}  // namespace dw
