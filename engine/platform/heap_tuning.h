#pragma once
// The C library's allocator settings for a game that must fit in a phone's memory.

namespace unseen {

// Call first thing in main, before other threads start. glibc raises its threshold for serving a
// large block from its own mapping each time such a block is freed (up to 32 MB), so after the
// level's pictures are decoded and handed to the driver every later large block (the driver's
// textures and buffers) lands in a heap (the main one, or the arena of the worker thread that made
// it, such as the start's picture decoder), whose freed holes stay resident. A fixed threshold keeps
// large blocks in mappings of their own, given back whole when freed on any thread. The heap's top
// keeps room for one frame's driver blocks, so frames do not fault them in anew. Elsewhere (no
// glibc: Android's allocator has no such threshold) a no-op.
void TuneHeap();

}  // namespace unseen
