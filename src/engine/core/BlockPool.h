#pragma once
// Memory for small things that come and go while the game runs (a timed sequence's frame, a
// physics pair's lists): blocks in a few sizes, where a freed block waits on its size's list
// for the next one of that size instead of going back to the heap. Once a run has had as many
// at once as it will have, making and dropping them takes nothing from the heap. Blocks larger
// than the largest size come and go plainly. Safe from any thread; the lists live as long as
// the program (a block may be freed during static destruction). Under AddressSanitizer every
// block comes and goes plainly, so that a use after free is still caught.

#include <cstddef>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define DF_BLOCK_POOL_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DF_BLOCK_POOL_PLAIN 1
#endif
#endif

namespace df {

class BlockPool {
 public:
  // A block of at least `size` bytes, aligned as malloc aligns; nullptr when the heap is out.
  static void* Allocate(std::size_t size) noexcept {
    const int kind = KindOf(size);
    Block* block = nullptr;
    if (kind >= 0) {
      Lists& lists = Get();
      std::lock_guard lock(lists.mutex);
      block = lists.free[kind];
      if (block) lists.free[kind] = block->next;
    }
    if (!block) {
      block = static_cast<Block*>(std::malloc(kHeader + (kind >= 0 ? kSmallest << kind : size)));
      if (!block) return nullptr;
    }
    block->kind = kind;
    return reinterpret_cast<char*>(block) + kHeader;
  }

  // Gives back a block of Allocate's (nullptr: nothing).
  static void Free(void* p) noexcept {
    if (!p) return;
    Block* block = reinterpret_cast<Block*>(static_cast<char*>(p) - kHeader);
    if (block->kind < 0) {
      std::free(block);
      return;
    }
    Lists& lists = Get();
    std::lock_guard lock(lists.mutex);
    block->next = lists.free[block->kind];
    lists.free[block->kind] = block;
  }

 private:
  static constexpr std::size_t kHeader = 16;  // keeps malloc's alignment for the data
  static constexpr std::size_t kSmallest = 32;
  static constexpr int kKinds = 7;  // 32 bytes to 2 KB
  struct Block {
    Block* next;  // while on a list
    int kind;     // -1: a plain block
  };
  static_assert(sizeof(Block) <= kHeader);
  struct Lists {
    std::mutex mutex;
    Block* free[kKinds] = {};
  };
  static Lists& Get() noexcept {
    static Lists* lists = new Lists;  // never destroyed, see above
    return *lists;
  }
  static int KindOf(std::size_t size) noexcept {
#ifdef DF_BLOCK_POOL_PLAIN
    (void)size;
    return -1;
#endif
    for (int k = 0; k < kKinds; ++k) {
      if (size <= (kSmallest << k)) return k;
    }
    return -1;
  }
};

}  // namespace df
