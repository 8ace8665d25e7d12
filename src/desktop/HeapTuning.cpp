#include "desktop/HeapTuning.h"

#include <malloc.h>

namespace df::desktop {

void KeepHeapBetweenFrames() {
  static const bool done = [] {
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptHeapBytes));
    mallopt(M_TOP_PAD, 16 << 20);  // grow the heap in large steps too
    return true;
  }();
  (void)done;
}

}  // namespace df::desktop
