#include "platform/large_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kv6 {

void reserveLargePageHeap(std::size_t bytes) {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  constexpr std::size_t kMost = std::size_t{256} << 20;
  static bool reserved = false;  // once a process: the heap's room is made at its start
  if (reserved || bytes == 0 || bytes > kMost) return;
  reserved = true;
  // Large blocks come from the heap, not from mappings of their own, and the heap is neither
  // grown in small steps nor given back while the work goes on (the process is short).
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMost));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kMost));
  ::mallopt(M_TOP_PAD, static_cast<int>(kLargePage));
  // One block of the size asked, and as much again as aligning on large pages may cost, grows
  // the heap at once. Freed, its room is the heap's top, which the allocations to come are cut
  // from; a block that stays fills the room below the first large page boundary, so that they
  // begin on it. Nothing of that room is touched before it is used, so it costs no memory.
  void* block = std::malloc(bytes + 2 * kLargePage);
  if (block == nullptr) return;
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::free(block);
  // An allocator that does not grow the heap by moving its break (a sanitizer's, say) leaves
  // the block elsewhere: nothing is marked then.
  if (end <= at || end - at > bytes + 4 * kLargePage) return;
  const std::uintptr_t from = (at + kLargePage - 1) & ~(kLargePage - 1);
  // Whole large pages for the work, the last only when more than a quarter of it would be used:
  // zeroing a large page costs about as much as faulting in 128 small ones.
  const std::size_t pages = (bytes + kLargePage - kLargePage / 4) / kLargePage;
  const std::uintptr_t to = std::min<std::uintptr_t>(end & ~(kLargePage - 1), from + pages * kLargePage);
  if (to <= from) return;
  if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) return;
  constexpr std::size_t kChunkHeader = 2 * sizeof(std::size_t);
  // Kept for the process's life; volatile, so that the compiler keeps an allocation that
  // nothing reads.
  [[maybe_unused]] static void* volatile filler = nullptr;
  if (from - at > 2 * kChunkHeader) filler = std::malloc(from - at - kChunkHeader);
#else
  (void)bytes;
#endif
}

}  // namespace kv6
