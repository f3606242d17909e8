#include "allocator_tuning.hpp"

#include <cstdlib>  // defines __GLIBC__ on glibc systems

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace velkor {

void tuneAllocatorForAssetServing() {
#ifdef __GLIBC__
    // Assets stay on the heap (below 4 MiB), and up to 32 MiB of free heap top is kept.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

void releaseFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace velkor
