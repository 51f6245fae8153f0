#include "engine/platform/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace unseen {

void TuneHeap() {
#if defined(__GLIBC__)
    // glibc's own starting value, kept fixed (which also keeps the trim threshold at its 128 KB
    // default). The driver's per-frame blocks (64 KB of binned triangles each, hundreds a frame)
    // stay under it, so a frame makes no mapping of its own.
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

}  // namespace unseen
