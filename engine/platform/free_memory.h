#pragma once
// Handing memory the program has freed back to the system.

namespace dw {

/// Returns freed heap pages to the system where the C library keeps them (glibc); elsewhere nothing.
/// Costs a walk of the heap (a few milliseconds): for moments such as a level going away.
void releaseFreedMemory();

}  // namespace dw
