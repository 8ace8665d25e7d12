#pragma once
// Software rendering (llvmpipe) allocates and frees its per-frame working memory every frame.
// By default the C library hands the freed top of the heap back to the system each time and
// takes it back the next frame, a page fault per page: several milliseconds a frame on the
// main thread. Keeping up to kKeptHeapBytes of freed heap avoids that. Called when a drawing
// context is made; process-wide, idempotent.

#include <cstddef>

namespace df::desktop {

inline constexpr std::size_t kKeptHeapBytes = 128u << 20;

void KeepHeapBetweenFrames();

}  // namespace df::desktop
