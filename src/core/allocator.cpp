#include "core/allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepListingMemory()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB come from the heap, and up to 128 MB of free heap stay mapped.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
#endif
}
