#include "engine/platform/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace unseen {

void TuneHeap() {
#if defined(__GLIBC__)
    // glibc's own starting value, kept fixed: the driver's per-frame blocks (64 KB of binned
    // triangles each, hundreds a frame) stay under it, so a frame makes no mapping of its own.
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    // Room for one frame's blocks at the heap's top. At the 128 KB default the top went back to the
    // system as each frame freed its blocks and was faulted in again by the next: a fifth of a
    // 2-core frame's CPU time. The cost is those few MB staying resident between frames.
    constexpr int kFrameBlocksBytes = 4 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kFrameBlocksBytes);
#endif
}

}  // namespace unseen
