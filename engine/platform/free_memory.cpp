/*
 * Trims the C heap with no slack requested at its top.
 */
#include "engine/platform/free_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dw {

void releaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace dw
