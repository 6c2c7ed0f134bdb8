#include "core/Heap.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace q {

void keepFreedHeap()
{
#if defined(__GLIBC__)
    // Up to 64 MB of free space stays at the top of the heap before it is returned. (Setting it
    // also stops the library from moving the threshold by itself.)
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace q
