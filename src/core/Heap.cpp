#include "core/Heap.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace q {

void keepFreedHeap()
{
#if defined(__GLIBC__)
    // Up to 64 MB of free space stays at the top of the heap before it is returned. Setting it
    // also fixes the size from which a block gets a mapping of its own at 128 KB, where the
    // library would otherwise raise it as large blocks come and go; the texts of a bulk
    // statement (a megabyte each) would then each be mapped, faulted in and unmapped again. Blocks
    // up to 32 MB come from the heap.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace q
